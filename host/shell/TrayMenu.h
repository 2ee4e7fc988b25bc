#pragma once
#include <QObject>
#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace mossle {

// The status-area icon and its three-item menu. A left click opens the menu as well.
class TrayMenu final : public QObject {
    Q_OBJECT
public:
    using ItemHandler = std::function<void(const QString& itemId)>;
    explicit TrayMenu(ItemHandler onItem, QObject* parent = nullptr);
    ~TrayMenu() override;

private:
    ItemHandler onItem_;
    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon* icon_ = nullptr;
};

}  // namespace mossle
