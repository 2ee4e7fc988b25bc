#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <optional>

class QWidget;

namespace mossle {

// The moves and resizes asked of the pet window, carried out together: a later request replaces one still
// waiting (only the last one matters), so a flood of them costs about as much as one change of the window a
// frame, and the host answers other commands meanwhile. What waits is carried out at most once a frame (16 ms),
// and at once before anything reads the window (`apply`), so a page that moves and then asks where its window
// is finds it moved.
class PetWindowChanges final : public QObject {
    Q_OBJECT
public:
    explicit PetWindowChanges(QObject* parent = nullptr);

    void setWindow(QWidget* window) { window_ = window; }
    // The content size in whole logical pixels.
    void resize(QSize size);
    // The top-left corner in desktop pixels.
    void move(QPoint position);
    // Carries out what is waiting; then the window system has it.
    void apply();

private:
    void applySoon();

    QPointer<QWidget> window_;
    std::optional<QSize> size_;
    std::optional<QPoint> position_;
    QTimer later_;
    QElapsedTimer sinceApplied_;
};

}  // namespace mossle
