#pragma once

#include <QByteArray>
#include <QFileDevice>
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
    // The same file written into `file`, just opened for writing and empty; false, with the reason in
    // `error`, when it cannot be written whole.
    static bool write(const QString& name, const QByteArray& data, QFileDevice& file, QString& error);
};

} // namespace dv
