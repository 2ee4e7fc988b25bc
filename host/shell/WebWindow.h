#pragma once
#include <QWebEngineView>
#include <functional>

class QWebChannel;
class QWebEngineProfile;

namespace mossle {

class HostChannel;

// A top-level web view showing one page of the asset table, with the host channel attached.
class WebWindow final : public QWebEngineView {
    Q_OBJECT
public:
    WebWindow(const QString& label, const QString& document, QWebEngineProfile* profile, HostChannel* channel);

    const QString& label() const { return label_; }
    HostChannel* channel() const { return channel_; }

    // Called on a close request from the system; return true to keep the window (the request is refused).
    void setCloseRequestHandler(std::function<bool()> handler) { closeHandler_ = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString label_;
    HostChannel* channel_;
    std::function<bool()> closeHandler_;
};

}  // namespace mossle
