/*
 * Tests that PasswordStore recognises both stored hash forms and rejects damaged ones, and that a
 * store falls back to its default password until one is stored and again after a reset.
 */
#include "common/passwordstore.h"
#include "common/settingsstore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dv;

// Both stored forms are recognised: the PBKDF2 form written now and the older iterated SHA-256 form an
// access password changed before holds; a damaged or foreign value matches nothing.
TEST(PasswordStore, RecognisesBothStoredFormsAndNothingDamaged)
{
    const QString oldForm = QStringLiteral(
        "00112233445566778899aabbccddeeff$29e2c58f5f0479818b51c5e17f3ae132874f85a2de065ccb30c50ebfd5344928");
    // The low iteration count of 10 keeps encoding fast in the test.
    const QString newForm = PasswordStore::encode(QStringLiteral("Uj1"), 10);
    // Each failing case changes one detail: letter case, a trailing blank, a missing hash part, a
    // zero iteration count or an unknown scheme name.
    struct Case {
        QString stored, candidate;
        bool matches;
    } cases[] = {
        {oldForm, "Uj1", true},
        {oldForm, "uj1", false},
        {newForm, "Uj1", true},
        {newForm, "Uj1 ", false},
        {"garbage", "garbage", false},
        {"$", "", false},
        {"00112233$", "Uj1", false},
        {"pbkdf2-sha256$0$0011$" + QString(64, QLatin1Char('0')), "Uj1", false},
        {"md5$1$0011$" + QString(64, QLatin1Char('0')), "Uj1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasswordStore::verify(c.stored, c.candidate), c.matches) << c.stored.toStdString() << " "
                                                                           << c.candidate.toStdString();
}

TEST(PasswordStore, DefaultUntilStoredAndAfterReset)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("kelvar.ini")));
    PasswordStore store(settings, QStringLiteral("pw"), PasswordStore::encode(QStringLiteral("def"), 10));
    EXPECT_TRUE(store.matches(QStringLiteral("def")));
    EXPECT_TRUE(store.isDefault());
    // An empty password is refused and leaves the default in place.
    EXPECT_FALSE(store.store(QString()));
    EXPECT_TRUE(store.isDefault());
    EXPECT_TRUE(store.store(QStringLiteral("new")));
    EXPECT_FALSE(store.matches(QStringLiteral("def")));
    EXPECT_TRUE(store.matches(QStringLiteral("new")));
    // The settings file holds only the encoded form, never the plain password.
    EXPECT_FALSE(settings.readText(QStringLiteral("pw")).contains(QStringLiteral("new")));
    // reset brings back the default given at construction.
    store.reset();
    EXPECT_TRUE(store.matches(QStringLiteral("def")));
}
