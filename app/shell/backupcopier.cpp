/*
 * Copies files into staging files beside their targets, then puts them in place together. The
 * caller stages files one by one or a whole folder, then calls commit or discard. stage copies one
 * file in 256 KiB pieces, reports each piece to the copied callback, syncs the staging file and
 * records it with its target. commit hands the replacement to the journal when one was given.
 * Otherwise it replaces each target itself and syncs each touched folder once.
 */
#include "shell/backupcopier.h"

#include "data/engine/filereplace.h"
#include "data/replacejournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace dv {

namespace {

bool syncFile(QFile& f)
{
    // flush empties Qt's buffer and fsync the system's, so the copy is on disk before it may
    // replace the target.
    return f.flush() && ::fsync(f.handle()) == 0;
}

} // namespace

BackupCopier::BackupCopier() = default;

BackupCopier::BackupCopier(const QString& journalFolder, const QString& intent)
    : m_journal(std::make_unique<ReplaceJournal>(journalFolder, intent))
{
}

BackupCopier::~BackupCopier()
{
    // An object dropped without a commit leaves no staging files behind.
    discard();
}

QString BackupCopier::tempPathFor(const QString& to)
{
    const QFileInfo fi(to);
    return ReplaceJournal::stagingPathFor(to);
}

bool BackupCopier::stage(const QString& from, const QString& to)
{
    auto in = std::make_shared<QFile>(from);
    if (!in->open(QIODevice::ReadOnly))
        return false;
    const QString temp = tempPathFor(to);
    if (!QDir().mkpath(QFileInfo(temp).absolutePath()))
        return false;
    // With a journal, the pair is recorded before the staging file is written.
    if (m_journal && !m_journal->add(temp, to))
        return false;
    // unbuffered: each piece goes from the one buffer to the file, not into a second buffer of the file
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        return false;
    }
    bool ok = true;
    QByteArray chunk(256 * 1024, Qt::Uninitialized);
    while (ok && !in->atEnd()) {
        const qint64 got = in->read(chunk.data(), chunk.size());
        // A read of zero bytes with an error fails the copy; zero without an error ends the file.
        if (got < 0 || (got == 0 && in->error() != QFileDevice::NoError))
            ok = false;
        else if (got == 0)
            break;
        else if (out.write(chunk.constData(), got) != got)
            ok = false;
        else if (m_copied)
            m_copied(got);
    }
    ok = ok && syncFile(out);
    out.close();
    // A failed copy removes its staging file, and the pair is not recorded.
    if (!ok || out.error() != QFileDevice::NoError) {
        QFile::remove(temp);
        return false;
    }
    m_staged.append({temp, QFileInfo(to).absoluteFilePath()});
    // The source stays open until commit or discard.
    m_sources.append(in);
    return true;
}

int BackupCopier::stageFolder(const QString& from, const QString& to)
{
    const QDir source(from);
    if (!source.exists())
        return 0;
    // Counts the files that could not be staged; a missing folder gives 0. Staging files of an
    // interrupted run (.dvpart) are left out.
    int failed = 0;
    const auto entries = source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& e : entries) {
        const QString target = to + QLatin1Char('/') + e.fileName();
        if (e.isDir())
            failed += stageFolder(e.absoluteFilePath(), target);
        else if (!e.fileName().endsWith(QLatin1String(".dvpart")) && !stage(e.absoluteFilePath(), target))
            ++failed;
    }
    return failed;
}

QStringList BackupCopier::commit()
{
    if (m_journal) {
        const QStringList failed = m_journal->commit();
        m_staged.clear();
        m_sources.clear();
        return failed;
    }
    QStringList failed;
    QStringList folders;
    for (const Staged& s : std::as_const(m_staged)) {
        // A target that cannot be replaced keeps its old file, while targets replaced before it
        // stay replaced.
        if (!replaceFile(s.temp, s.target)) {
            QFile::remove(s.temp);
            failed.append(s.target);
            continue;
        }
        const QString folder = QFileInfo(s.target).absolutePath();
        if (!folders.contains(folder))
            folders.append(folder);
    }
    // Each folder is synced once, after all of its renames.
    for (const QString& f : std::as_const(folders))
        syncFolder(f);
    m_staged.clear();
    m_sources.clear();
    return failed;
}

void BackupCopier::discard()
{
    if (m_journal)
        m_journal->rollback();
    for (const Staged& s : std::as_const(m_staged))
        QFile::remove(s.temp);
    m_staged.clear();
    m_sources.clear();
}

} // namespace dv
