#pragma once

#include <QObject>
#include <QTimer>

namespace mossle {

// Hands the host's freed heap memory back to the system every half minute. Mesa's software rasterizer and the
// engine's GPU thread free buffers of up to several MiB at every drawn frame, and glibc keeps such memory in
// its arenas: the host held ~10-15 MiB more at rest than it used. (A fixed mmap threshold returned it at
// once, but made the GPU thread ~45 % more costly with a fresh mapping for each buffer; the trim costs
// nothing measurable.)
class MemoryTrim : public QObject {
public:
    explicit MemoryTrim(QObject* parent = nullptr);

private:
    QTimer timer_;
};

}  // namespace mossle
