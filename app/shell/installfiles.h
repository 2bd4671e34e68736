#pragma once

#include <QImage>
#include <QString>

namespace dv {

struct Paths;

// The files of an installation beyond its tables: the splash picture, the start and working
// backgrounds (with the byte copy of the start background in "ment"), the drawn window-type pictures and
// the help file. Needs a GUI application object (pictures are painted).
void writeInstallFiles(const Paths& paths);

QImage splashPicture();
QImage startBackground();
QImage workingBackground();
// The JPEG bytes of the start background as this build writes it; its size is the size the main
// window expects of "icon/hatter.jpg".
QByteArray startBackgroundJpeg();
QString helpText();

} // namespace dv
