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
        {"topmost", "总在最前"},
        {"exit", "退出桌宠"},
    };
    for (const auto& [id, text] : items) {
        QAction* action = menu_->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::fromUtf8(id));
        if (action->objectName() == QLatin1String("topmost")) {
            topmost_ = action;
            action->setCheckable(true);
            action->setChecked(true);
            connect(action, &QAction::triggered, this, [this](bool checked) {
                // Qt has already flipped the mark: it goes back until the pet has taken the new state.
                topmost_->setChecked(!checked);
                onItem_(checked ? QStringLiteral("topmost-on") : QStringLiteral("topmost-off"));
            });
            continue;
        }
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

// Defined here because deleting `menu_` needs the complete QMenu, which the header only declares.
TrayMenu::~TrayMenu() = default;

void TrayMenu::setTopmost(bool enabled) { topmost_->setChecked(enabled); }

void TrayMenu::showNote(const QString& text) {
    if (!note_) {
        note_ = new QAction(menu_.get());
        note_->setEnabled(false);
        menu_->insertAction(menu_->actions().value(0), note_);
        menu_->insertSeparator(menu_->actions().value(1));
    }
    note_->setText(text);
}

}  // namespace mossle
