#pragma once
#include <QObject>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace mossle {

// The status-area icon and its menu: pet settings, check for updates, the "always on top" switch and quit, with
// room for a short note above them when the user should know of something. A left click opens the menu as well.
// The switch shows the state the host keeps: choosing it asks for the other state ("topmost-on" or
// "topmost-off"), and the mark follows once the pet has taken it (`setTopmost`).
class TrayMenu final : public QObject {
    Q_OBJECT
public:
    using ItemHandler = std::function<void(const QString& itemId)>;
    explicit TrayMenu(ItemHandler onItem, QObject* parent = nullptr);
    ~TrayMenu() override;

    void setTopmost(bool enabled);
    // A line of text at the top of the menu that cannot be chosen; once is enough, a later note replaces it.
    void showNote(const QString& text);

private:
    ItemHandler onItem_;
    std::unique_ptr<QMenu> menu_;
    QAction* topmost_ = nullptr;
    QAction* note_ = nullptr;
    QSystemTrayIcon* icon_ = nullptr;
};

}  // namespace mossle
