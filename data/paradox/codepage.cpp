/*
 * Converts between Unicode and one numbered code page with two iconv descriptors, one per
 * direction, opened in the constructor and closed in the destructor. Both decode and encode reset
 * their descriptor's shift state before converting, so an earlier failed call leaves nothing
 * behind. A byte or character that does not convert is replaced and the conversion goes on. encode
 * first tries the whole text at once and falls back to one character at a time only when that
 * fails or the result is too long.
 */
#include "data/paradox/codepage.h"

#include "data/paradox/paradoxerror.h"

#include <iconv.h>

#include <cerrno>

namespace dv {

namespace {

iconv_t cd(void* p) { return static_cast<iconv_t>(p); }
// iconv_open reports failure by returning (iconv_t)-1, not a null handle.
bool failed(iconv_t c) { return c == reinterpret_cast<iconv_t>(-1); }

} // namespace

CodePage::CodePage(int number) : m_number(number)
{
    // For number 1250 the name handed to iconv is "CP1250".
    const QByteArray name = "CP" + QByteArray::number(number);
    iconv_t to = iconv_open("UTF-8", name.constData());
    iconv_t from = iconv_open(name.constData(), "UTF-8");
    // When only one descriptor opens, that one is closed before throwing, because the destructor
    // never runs for a constructor that throws.
    if (failed(to) || failed(from)) {
        if (!failed(to))
            iconv_close(to);
        if (!failed(from))
            iconv_close(from);
        throw ParadoxError(QStringLiteral("Unknown code page %1").arg(number));
    }
    m_toUnicode = to;
    m_fromUnicode = from;
}

CodePage::~CodePage()
{
    iconv_close(cd(m_toUnicode));
    iconv_close(cd(m_fromUnicode));
}

QString CodePage::decode(const QByteArray& bytes)
{
    // Null arguments reset the descriptor's shift state.
    iconv(cd(m_toUnicode), nullptr, nullptr, nullptr, nullptr);
    QByteArray out;
    out.reserve(bytes.size() * 3);
    char buffer[512];
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        char* o = buffer;
        size_t oLeft = sizeof buffer;
        const size_t r = iconv(cd(m_toUnicode), &in, &inLeft, &o, &oLeft);
        // Whatever iconv produced before it stopped is kept, whether it stopped on a full buffer,
        // a bad byte or the end of input.
        out.append(buffer, qsizetype(o - buffer));
        if (r == size_t(-1)) {
            // E2BIG only means the 512-byte buffer is full. The loop has just emptied it, so it
            // carries on from where iconv stopped.
            if (errno == E2BIG)
                continue;
            // EILSEQ / EINVAL: a byte the code page leaves undefined.
            out.append("\xEF\xBF\xBD");
            // Stepping past the offending byte by hand lets the loop continue; without this, iconv
            // would fail on the same byte forever.
            ++in;
            --inLeft;
        }
    }
    return QString::fromUtf8(out);
}

QByteArray CodePage::encode(const QString& text, int maxBytes, int* replaced)
{
    // Usual case first: the whole text converts and fits.
    {
        iconv(cd(m_fromUnicode), nullptr, nullptr, nullptr, nullptr);
        QByteArray utf8 = text.toUtf8();
        // Leaves room for two output bytes per UTF-8 input byte, plus slack.
        QByteArray whole(utf8.size() * 2 + 16, Qt::Uninitialized);
        char* in = utf8.data();
        size_t inLeft = size_t(utf8.size());
        char* o = whole.data();
        size_t oLeft = size_t(whole.size());
        if (iconv(cd(m_fromUnicode), &in, &inLeft, &o, &oLeft) != size_t(-1) && inLeft == 0) {
            whole.truncate(qsizetype(o - whole.data()));
            if (maxBytes < 0 || whole.size() <= maxBytes) {
                if (replaced)
                    *replaced = 0;
                return whole;
            }
        }
    }
    // The attempt above may have stopped midway and left state in the descriptor.
    iconv(cd(m_fromUnicode), nullptr, nullptr, nullptr, nullptr);
    QByteArray out;
    int lost = 0;
    // One character at a time, so the cut never splits a character and an unmappable one is known.
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is converted as one piece, so a character outside the BMP is either
        // kept whole or cut whole.
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        QByteArray utf8 = text.mid(i, len).toUtf8();
        i += len;
        char buffer[16];
        char* in = utf8.data();
        size_t inLeft = size_t(utf8.size());
        char* o = buffer;
        size_t oLeft = sizeof buffer;
        QByteArray piece;
        const bool unmappable = iconv(cd(m_fromUnicode), &in, &inLeft, &o, &oLeft) == size_t(-1);
        if (unmappable) {
            // The failed call may have left state that would spoil the next character.
            iconv(cd(m_fromUnicode), nullptr, nullptr, nullptr, nullptr);
            piece = "?";
        } else {
            piece = QByteArray(buffer, qsizetype(o - buffer));
        }
        // With maxBytes 3, "abcd" keeps "abc" and stops. A '?' that is cut off here is not counted
        // in lost.
        if (maxBytes >= 0 && out.size() + piece.size() > maxBytes)
            break;
        out += piece;
        if (unmappable)
            ++lost;
    }
    if (replaced)
        *replaced = lost;
    return out;
}

} // namespace dv
