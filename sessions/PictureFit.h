#pragma once
// Where an item's picture goes in its picture box.

#include <QRect>
#include <QSize>

// The rectangle, in box coordinates, that a picture of the given size takes
// in a box: centred; with shrink a picture larger than the box in either
// direction is scaled down to fit with its proportions kept, otherwise it
// keeps its own size (a larger one then shows only its middle part).
QRect PictureRect(const QSize &picture, const QSize &box, bool shrink);
