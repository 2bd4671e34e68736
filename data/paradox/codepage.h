#pragma once

#include <QByteArray>
#include <QString>

namespace dv {

// Conversion between Unicode and a single Windows/DOS code page through iconv (QStringConverter does
// not know cp1250 on every build). Not thread-safe: iconv descriptors carry state.
class CodePage {
public:
    // Throws ParadoxError when iconv does not know "CP<number>".
    explicit CodePage(int number);
    ~CodePage();
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;

    int number() const { return m_number; }

    // Bytes that the code page leaves undefined become U+FFFD.
    QString decode(const QByteArray& bytes);

    // Characters outside the code page are replaced by '?', counted in *replaced. With maxBytes >= 0
    // the result is cut to that many bytes, never inside a character.
    QByteArray encode(const QString& text, int maxBytes = -1, int* replaced = nullptr);

private:
    int m_number;
    void* m_toUnicode;
    void* m_fromUnicode;
};

} // namespace dv
