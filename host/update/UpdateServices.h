#pragma once
// Offers the update page its platform services (updater, restart, HTTP client, URL opener) on the panel
// window's web channel, under the name "services". The pet window gets none of them.
#include <functional>

class QObject;
class QWebEngineView;

namespace mossle {

// `quit` ends the application normally (status 0) once the current call has answered.
void attachUpdateServices(QWebEngineView& panel, std::function<void()> quit);

}  // namespace mossle
