#include "shell/picturelabel.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace dv {

namespace {

// the format named by the file's suffix is tried first (the content decides where they differ): a
// reader left to guess asks every picture plug-in, and loads each
QImage decode(const QByteArray& bytes, const QByteArray& format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return reader.read();
}

} // namespace

PictureLabel::PictureLabel(int keepDecodedMs, QWidget* parent) : QLabel(parent), m_keepDecodedMs(keepDecodedMs)
{
    m_release.setSingleShot(true);
    connect(&m_release, &QTimer::timeout, this, [this] { m_decoded = QImage(); });
}

bool PictureLabel::setPictureFile(const QString& path)
{
    clearPicture();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    // the header says whether the file is a picture; the pixels are read when the label paints
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    QImageReader reader(&buffer, format);
    if (!reader.canRead() || reader.size().isEmpty())
        return false;
    const QSize size = reader.size();
    buffer.close();
    m_bytes = std::move(bytes);
    m_format = format;
    m_size = size;
    updateGeometry();
    update();
    return true;
}

void PictureLabel::clearPicture()
{
    m_release.stop();
    m_bytes.clear();
    m_decoded = QImage();
    m_size = QSize();
    updateGeometry();
    update();
}

QSize PictureLabel::sizeHint() const
{
    return m_size.isValid() ? m_size.grownBy(contentsMargins()) : QLabel::sizeHint();
}

QSize PictureLabel::minimumSizeHint() const
{
    return m_size.isValid() ? m_size.grownBy(contentsMargins()) : QLabel::minimumSizeHint();
}

QImage PictureLabel::picture() const
{
    if (!m_decoded.isNull())
        return m_decoded;
    return m_bytes.isEmpty() ? QImage() : decode(m_bytes, m_format);
}

void PictureLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (m_bytes.isEmpty())
        return;
    if (m_decoded.isNull())
        m_decoded = decode(m_bytes, m_format);
    if (!m_decoded.isNull()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(contentsRect(), m_decoded);
    }
    if (m_keepDecodedMs <= 0)
        m_decoded = QImage();
    else
        m_release.start(m_keepDecodedMs);
}

} // namespace dv
