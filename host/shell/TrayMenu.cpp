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
        connect(action, &QAction::triggered, this, [this, action] { onItem_(action->objectName()); });
    }

    // The pet's head in its own colours with a light rim: it reads on light and dark panels alike, so it is
    // not a mask for the desktop to recolour. Every size is given; Qt picks the one nearest the tray's.
    QIcon image;
    for (int size : {16, 22, 24, 32, 48, 64}) image.addFile(QStringLiteral(":/host/icons/mossle-%1.png").arg(size), QSize(size, size));
    icon_ = new QSystemTrayIcon(image, this);
    icon_->setObjectName(QString::fromUtf8(config::kTrayId));
    icon_->setToolTip(QString::fromUtf8(config::kTrayTooltip));
    icon_->setContextMenu(menu_.get());
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) menu_->popup(QCursor::pos());
    });
    icon_->show();
}

TrayMenu::~TrayMenu() = default;

}  // namespace mossle
