#pragma once
#include <QString>

class QWebEnginePage;

namespace mossle {

// Answers every permission request of `page` (shown in the window labelled `windowLabel`) at once, by the
// permission policy: the camera for the pet page from the application's own origin, nothing else, ever.
// A request left unanswered would stay pending in the page, so none is left.
void answerPermissionRequests(QWebEnginePage* page, const QString& windowLabel);

}  // namespace mossle
