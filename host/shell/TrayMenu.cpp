/*
 * Builds the tray icon and its menu, and passes the id of a chosen item to the one handler given
 * at construction.
 */
#include "TrayMenu.h"

#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include "AppConfig.h"

namespace mossle {

TrayMenu::TrayMenu(ItemHandler onItem, QObject* parent)
    : QObject(parent), onItem_(std::move(onItem)), menu_(std::make_unique<QMenu>()) {
    const std::pair<const char*, const char*> items[] = {
        {"settings", "桌宠设置"},
        {"updates", "检查更新"},
        {"exit", "退出桌宠"},
    };
    for (const auto& [id, text] : items) {
        QAction* action = menu_->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::fromUtf8(id));
        // The id travels as the action's object name, so renaming an action changes what the
        // handler receives.
        connect(action, &QAction::triggered, this, [this, action] { onItem_(action->objectName()); });
    }

    // A white shape on transparency: the template image of the pet's head.
    QIcon image(QStringLiteral(":/host/tray-icon.png"));
    image.setIsMask(true);
    icon_ = new QSystemTrayIcon(image, this);
    icon_->setObjectName(QString::fromUtf8(config::kTrayId));
    icon_->setToolTip(QString::fromUtf8(config::kTrayTooltip));
    // The icon does not take ownership of the menu; `menu_` keeps it alive.
    icon_->setContextMenu(menu_.get());
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) menu_->popup(QCursor::pos());
    });
    icon_->show();
}

// Defined here because deleting `menu_` needs the complete QMenu, which the header only declares.
TrayMenu::~TrayMenu() = default;

}  // namespace mossle
