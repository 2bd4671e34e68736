#pragma once

#include "entry/entrycatalog.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

namespace dv {

// Schematic type pictures for installations that have no pictures of their own: the frame, the
// sash and the opening direction (the turn symbol's point lies on the hinge side), with a sliding
// arrow for the types that take a RAB size.
QImage drawTypePicture(int type, int direction, int material, QSize size = QSize(120, 150));

// Writes the pictures the entry looks for (every direction, and every material or scheme where the
// file name carries it) into `folder`; existing files are kept. Returns the number of files written.
int writeTypePictures(const QString& folder, const QList<TypeRow>& types);

} // namespace dv
