/*
 * Paints the installation's pictures with QPainter, encodes them as JPEG in memory and writes
 * them, with the HTML help text, into the icon, ment and help folders. writeInstallFiles first
 * creates the icon and help folders, then writes the fixed pictures, and last draws one picture
 * per window type read from the type table through its own Engine. A data error there only leaves
 * those pictures out. One drawing helper gives the splash picture and both backgrounds their
 * window shapes.
 */
#include "shell/installfiles.h"

#include "data/engine/engine.h"
#include "data/engine/serverconnection.h"
#include "data/paths.h"
#include "data/startuprepairs.h"
#include "data/engine/tablefile.h"
#include "entry/typepicture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace dv {

namespace {

// Draws a window outline scaled to r: an outer frame, a sash inset by 1/14 of the width and
// height, dashed lines from the sash's left corners to the middle of its right edge, and a short
// handle near that edge. For the splash's 130 by 190 frame the inset is about 9.3 and 13.6 pixels
// and the frame pen about 2.2 pixels wide.
void drawWindowMotif(QPainter& p, const QRectF& r, const QColor& frame)
{
    p.setPen(QPen(frame, r.width() / 60));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    const QRectF sash = r.adjusted(r.width() / 14, r.height() / 14, -r.width() / 14, -r.height() / 14);
    p.drawRect(sash);
    p.setPen(QPen(frame, r.width() / 120, Qt::DashLine));
    p.drawLine(sash.topLeft(), QPointF(sash.right(), sash.center().y()));
    p.drawLine(sash.bottomLeft(), QPointF(sash.right(), sash.center().y()));
    p.setPen(QPen(frame, r.width() / 70));
    p.drawLine(QPointF(sash.right() - sash.width() / 12, sash.center().y() - sash.height() / 10),
               QPointF(sash.right() - sash.width() / 12, sash.center().y() + sash.height() / 10));
}

QByteArray jpeg(const QImage& img, int quality = 90)
{
    QByteArray bytes;
    // The image is encoded into memory rather than a file, so the same bytes can be written to
    // more than one place.
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", quality);
    return bytes;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    // Nothing is reported: a file that cannot be opened is left as it was.
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

} // namespace

QImage splashPicture()
{
    // A 560 by 320 picture with a vertical gradient, the window shape on the right and three lines
    // of text on the left.
    QImage img(560, 320, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, QColor(24, 66, 120));
    g.setColorAt(1, QColor(8, 28, 58));
    p.fillRect(img.rect(), g);
    drawWindowMotif(p, QRectF(380, 60, 130, 190), QColor(220, 230, 245));
    p.setPen(Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"), 30, QFont::Bold);
    p.setFont(f);
    p.drawText(QRectF(36, 70, 340, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tv-rozor"));
    f.setPointSize(13);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRectF(38, 130, 340, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Program za komisioniranje"));
    p.drawText(QRectF(38, 160, 340, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Torvenna okovi za prozore i vrata"));
    return img;
}

static QImage background(const QColor& top, const QColor& bottom, const QString& caption)
{
    QImage img(1024, 640, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs diagonally from top-left to bottom-right, unlike the splash picture's
    // vertical one.
    QLinearGradient g(0, 0, img.width(), img.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(img.rect(), g);
    const QColor line(255, 255, 255, 60);
    // Five faint shapes stand 180 pixels apart, at x 80, 260, 440, 620 and 800, alternately at y
    // 170 and 210.
    for (int i = 0; i < 5; ++i)
        drawWindowMotif(p, QRectF(80 + i * 180, 170 + (i % 2) * 40, 130, 220), line);
    p.setPen(QColor(255, 255, 255, 200));
    QFont f(QStringLiteral("DejaVu Sans"), 26, QFont::Bold);
    p.setFont(f);
    p.drawText(QRectF(60, 40, 900, 60), Qt::AlignLeft | Qt::AlignVCenter, caption);
    return img;
}

QImage startBackground()
{
    return background(QColor(36, 84, 140), QColor(10, 34, 70), QStringLiteral("Tv-rozor"));
}

QImage workingBackground()
{
    return background(QColor(70, 86, 104), QColor(30, 40, 52), QStringLiteral("Tv-rozor"));
}

QByteArray startBackgroundJpeg()
{
    return jpeg(startBackground());
}

QString helpText()
{
    return QStringLiteral(
        "<html><head><meta charset=\"utf-8\"><title>Tv-rozor</title></head><body>"
        "<h1>Tv-rozor - Program za komisioniranje</h1>"
        "<p>Verzió: 26.12.1</p>"
        "<h2>Nalog</h2><ul>"
        "<li><b>Garnitura</b> (Ctrl+G): unos jednog prozora - tip, strana šarki, materijal, boja, smer otvaranja, "
        "širina, visina, RAB mera, broj komada i opcije. <b>&amp;Specifikacija</b> razlaže garnituru na delove.</li>"
        "<li><b>Delovi</b> (Ctrl+A): zbirna lista delova prozora i porudžbine; <b>&amp;Zbir</b> dodaje delove prozora "
        "porudžbini.</li>"
        "<li><b>Stampati</b> / <b>Pogledati</b>: štampa i pregled porudžbine.</li>"
        "<li><b>Cenovnik</b>: pretraga delova i grupa delova.</li></ul>"
        "<h2>Osnovni podaci</h2><p>Tipovi prozora, garniture, moduli, delovi (lozinka), kupci, štampa modula i "
        "garnitura, izvoz sačuvanih porudžbina.</p>"
        "<h2>Podesavanja</h2><p>Osnovna podešavanja, rabat kupca, podaci o profilu, štampač.</p>"
        "<h2>Sistem</h2><p>Sigurnosna kopija, vraćanje, izvoz tabela, učitavanje cenovnika, izbor foldera "
        "podataka.</p>"
        "<h2>Zatvoriti</h2><p>Pravi sigurnosnu kopiju kupaca, porudžbina i magacina, pa zatvara program.</p>"
        "</body></html>");
}

void writeInstallFiles(const Paths& paths)
{
    const QString icon = paths.sub(QStringLiteral("icon"));
    QDir().mkpath(icon);
    writeBytes(icon + QStringLiteral("/nyitokeps.jpg"), jpeg(splashPicture()));
    // Encoded once and written to both places, so the two files are byte-identical and the main
    // window's size check against the copy in ment holds.
    const QByteArray start = startBackgroundJpeg();
    writeBytes(icon + QStringLiteral("/hatter.jpg"), start);
    writeBytes(paths.file(QStringLiteral("ment"), QStringLiteral("hatter.db")), start);
    writeBytes(icon + QStringLiteral("/hatterDS.jpg"), jpeg(workingBackground()));
    QDir().mkpath(paths.sub(QStringLiteral("help")));
    writeBytes(paths.file(QStringLiteral("help"), QStringLiteral("daverev.html")), helpText().toUtf8());

    // a schematic picture of every window type and direction
    try {
        Engine engine;
        // The type table is read from the installation's data folder, under the location name that
        // the table lookup below uses.
        engine.setLocation(QStringLiteral("diploma"), paths.data());
        QList<TypeRow> types;
        auto t = engine.table(QStringLiteral("diploma"), QStringLiteral("tipus.DB"));
        // Each row gives one TypeRow of its code, narrowed to int, and its name.
        t->query(QStringLiteral("SELECT Tipuskod, Megnevezes FROM %1").arg(t->qualifiedName()), {}, [&](const RowReader& st) {
            TypeRow r;
            r.code = int(st.int64(0));
            r.megnevezes = st.text(1);
            types.append(r);
            return true;
        });
        writeTypePictures(icon, types);
    } catch (const DataError&) {
        // pictures are optional: the entry hides a missing one
    }
}

} // namespace dv
