#pragma once

#include <QByteArray>
#include <QImage>
#include <QLabel>
#include <QTimer>

namespace dv {

// A label that shows a picture file stretched over the label, as a label with scaled contents shows a
// pixmap, but holds only the file's bytes: the picture is decoded when the label paints and drawn
// straight into the window (no stretched copy), and the decoded pixels are let go once the label has
// not painted for a while. The window's own buffer keeps what was painted; a picture of a window's
// size costs the size of the window again in memory for as long as it is held decoded.
class PictureLabel : public QLabel {
    Q_OBJECT
public:
    // keepDecodedMs: how long the decoded picture is kept after the last paint (0: let go at once)
    explicit PictureLabel(int keepDecodedMs, QWidget* parent = nullptr);

    // Shows the picture of the file; false (and nothing shown) when the file cannot be read as a picture.
    bool setPictureFile(const QString& path);
    void clearPicture();
    bool hasPicture() const { return !m_bytes.isEmpty(); }
    // The picture as painted, decoded anew when it is not held (null without a picture).
    QImage picture() const;
    bool decodedHeld() const { return !m_decoded.isNull(); }

    // As a label showing the picture as a pixmap: the picture's size (it keeps the window from shrinking
    // below it).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QByteArray m_bytes;
    QByteArray m_format;
    QSize m_size;
    QImage m_decoded;
    QTimer m_release;
    int m_keepDecodedMs;
};

} // namespace dv
