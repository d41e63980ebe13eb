#pragma once
// Lets failed assertions show Qt geometry as numbers instead of raw bytes.
#include <QPoint>
#include <QRect>
#include <QSize>

#include <ostream>

inline void PrintTo(const QPoint &p, std::ostream *os) { *os << '(' << p.x() << ", " << p.y() << ')'; }
inline void PrintTo(const QSize &s, std::ostream *os) { *os << s.width() << " x " << s.height(); }
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << r.width() << " x " << r.height() << " at (" << r.left() << ", " << r.top() << ')';
}
inline std::ostream &operator<<(std::ostream &os, const QRect &r)
{
    PrintTo(r, &os);
    return os;
}
