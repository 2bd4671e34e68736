#include "paradoxconversion.h"

#include "engine.h"
#include "paradoxerror.h"
#include "paradoxtable.h"
#include "tablefile.h"
#include "tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dv {

static FieldType typeOf(ParadoxFieldKind k)
{
    switch (k) {
    case ParadoxFieldKind::Text: return FieldType::Text;
    case ParadoxFieldKind::Short: return FieldType::Short;
    case ParadoxFieldKind::Integer: return FieldType::Integer;
    case ParadoxFieldKind::Number: return FieldType::Number;
    case ParadoxFieldKind::Logical: return FieldType::Logical;
    case ParadoxFieldKind::Date: return FieldType::Date;
    case ParadoxFieldKind::AutoInc: return FieldType::AutoInc;
    }
    return FieldType::Text;
}

void convertParadoxTable(const QString& path)
{
    ParadoxTable px;
    try {
        px = ParadoxTable::read(path);
    } catch (const ParadoxError& e) {
        throw DataError(QStringLiteral("%1: %2").arg(path, QString::fromUtf8(e.what())));
    }
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    TableDef def;
    if (const TableDef* known = tables::find(info.fileName())) {
        def = *known;
    } else {
        for (const ParadoxField& f : px.fields())
            def.fields.append(FieldDef(f.name, typeOf(f.kind), f.width));
        if (px.primaryKeyFieldCount() > 0) {
            IndexDef pk;
            pk.primary = true;
            for (int i = 0; i < px.primaryKeyFieldCount() && i < px.fields().size(); ++i)
                pk.fields.append(px.fields()[i].name);
            def.indexes.append(pk);
        }
    }
    def.fileName = info.fileName();
    // build the new table beside the original, then swap the files
    const QString staging = QDir(folder).filePath(QStringLiteral(".%1.converting").arg(info.fileName()));
    QDir(staging).removeRecursively();
    QDir().mkpath(staging);
    {
        Engine engine;
        engine.setLocation(QStringLiteral("t"), staging);
        engine.createTable(QStringLiteral("t"), def);
        auto table = engine.table(QStringLiteral("t"), def.fileName);
        QStringList names, marks;
        for (const FieldDef& c : table->columns()) {
            const int i = px.fieldIndex(c.name);
            if (i < 0 && c.type != FieldType::AutoInc)
                continue;
            names.append(quoteIdent(c.name));
            marks.append(QStringLiteral("?"));
        }
        Transaction tx(engine, QList<std::shared_ptr<TableFile>>{table});
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(tx.name(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        for (const QVariantList& row : px.rows()) {
            QVariantList values;
            for (const FieldDef& c : table->columns()) {
                const int i = px.fieldIndex(c.name);
                if (i < 0 && c.type != FieldType::AutoInc)
                    continue;
                QVariant v = i >= 0 ? row.value(i) : QVariant();
                if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
                    v = QVariant();
                // a required value that the delivery leaves empty takes the field's default
                if (v.isNull())
                    if (const FieldDef* d = def.field(c.name); d && d->required && d->defaultValue.isValid())
                        v = d->defaultValue;
                values.append(v);
            }
            tx.exec(sql, values);
        }
        tx.commit();
    }
    const QString converted = Engine::findFile(staging, def.fileName);
    const QString kept = path + QStringLiteral(".paradox");
    QFile::remove(kept);
    if (!QFile::rename(path, kept) || !QFile::rename(converted, path)) {
        QFile::rename(kept, path);
        QDir(staging).removeRecursively();
        throw DataError(QStringLiteral("%1: the converted table cannot take the file's place.").arg(path));
    }
    QDir(staging).removeRecursively();
}

QStringList convertParadoxFolder(const QString& folder)
{
    QStringList done;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& f : files) {
        const QString path = QDir(folder).filePath(f);
        if (!ParadoxTable::isParadoxFile(path))
            continue;
        convertParadoxTable(path);
        done.append(f);
    }
    return done;
}

void installParadoxConversion(Engine& engine)
{
    engine.setForeignTableConverter([](const QString& path) {
        if (!ParadoxTable::isParadoxFile(path))
            throw DataError(QStringLiteral("%1 is not a table file.").arg(path));
        convertParadoxTable(path);
    });
}

} // namespace dv
