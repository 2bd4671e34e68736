#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

namespace dv {

// The compound-file (OLE2) container of an .xls file, through libgsf.
class OleContainer {
public:
    // The first stream of the root storage whose name equals one of `names` (compared without
    // case, tried in the given order). Throws XlsError when the data is no compound file or
    // holds none of the streams.
    static QByteArray readStream(const QByteArray& file, const QStringList& names);
    static QByteArray readStream(const QString& path, const QStringList& names);

    // A complete compound file holding one stream `name` with `data`.
    static QByteArray build(const QString& name, const QByteArray& data);
    // The same file written to `device`; false when the device does not take it all.
    static bool write(const QString& name, const QByteArray& data, QIODevice& device);
};

} // namespace dv
