/*
 * Draws schematic window pictures and writes them as BMP files under the names the entry rules
 * give. Each image has a frame inset 6 pixels, a sash inset 9 more, a dashed turn symbol pointing
 * to the hinge side and a handle bar. Types that take a RAB size also get a red sliding arrow. The
 * label is the type, with the material added for scheme types.
 */
#include "entry/typepicture.h"

#include "entry/entryrules.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace dv {

QImage drawTypePicture(int type, int direction, int material, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF frame = QRectF(QPointF(6, 6), QSizeF(size) - QSizeF(12, 12));
    p.setPen(QPen(QColor(60, 60, 60), 4));
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(frame);
    const QRectF sash = frame.adjusted(9, 9, -9, -9);
    p.setPen(QPen(QColor(90, 90, 90), 2));
    p.setBrush(QColor(210, 228, 240));
    p.drawRect(sash);

    // Turn symbol: lines from the handle side's corners to the middle of the hinge side.
    const bool hingeRight = direction == 0;
    // Direction 0 puts the hinge on the right; any other value puts it on the left.
    const qreal hingeX = hingeRight ? sash.right() : sash.left();
    const qreal handleX = hingeRight ? sash.left() : sash.right();
    p.setPen(QPen(QColor(40, 40, 40), 1.5, Qt::DashLine));
    p.drawLine(QPointF(handleX, sash.top()), QPointF(hingeX, sash.center().y()));
    p.drawLine(QPointF(handleX, sash.bottom()), QPointF(hingeX, sash.center().y()));

    // Handle on the handle side.
    p.setPen(QPen(Qt::black, 3));
    // The handle bar sits 5 pixels outside the sash edge on the handle side and spans 20 pixels
    // around the centre.
    const qreal hx = hingeRight ? handleX + 5 : handleX - 5;
    p.drawLine(QPointF(hx, sash.center().y() - 10), QPointF(hx, sash.center().y() + 10));

    if (entryrules::isRabInputType(type)) {
        // Sliding arrow towards the hinge side.
        const qreal y = sash.bottom() - 14;
        const qreal from = sash.center().x() + (hingeRight ? -20 : 20);
        const qreal to = sash.center().x() + (hingeRight ? 20 : -20);
        p.setPen(QPen(QColor(160, 30, 30), 2));
        p.drawLine(QPointF(from, y), QPointF(to, y));
        QPainterPath head;
        const qreal d = hingeRight ? -6 : 6;
        head.moveTo(to, y);
        head.lineTo(to + d, y - 5);
        head.lineTo(to + d, y + 5);
        head.closeSubpath();
        p.fillPath(head, QColor(160, 30, 30));
    }

    p.setPen(Qt::black);
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    QString label = QString::number(type);
    if (entryrules::isSchemeType(type))
        label += QLatin1Char('/') + QString::number(material);
    p.drawText(sash.adjusted(4, 2, -4, -2), Qt::AlignTop | Qt::AlignHCenter, label);
    return image;
}

int writeTypePictures(const QString& folder, const QList<TypeRow>& types)
{
    QDir dir(folder);
    // Returns 0 without writing when the folder neither exists nor can be created.
    if (!dir.exists() && !QDir().mkpath(folder))
        return 0;
    int written = 0;
    for (const TypeRow& row : types) {
        const int t = row.code;
        // Type 23 gets five materials. Other types get three when the file name changes with the
        // material, and one otherwise, because then one file serves them all.
        const int materials = t == 23 ? 5 : (entryrules::pictureFileName(t, 0, 1) != entryrules::pictureFileName(t, 0, 0) ? 3 : 1);
        for (int direction = 0; direction <= 1; ++direction) {
            for (int material = 0; material < materials; ++material) {
                const QString path = dir.filePath(entryrules::pictureFileName(t, direction, material));
                // Existing files are never overwritten, and only successful saves are counted.
                if (QFileInfo::exists(path))
                    continue;
                if (drawTypePicture(t, direction, material).save(path, "BMP"))
                    ++written;
            }
        }
    }
    return written;
}

} // namespace dv
