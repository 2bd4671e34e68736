/*
 * A modal window over a ConversionSession. prepare opens the session and fills the box with the
 * offered profiles, and each activation in the box makes that profile current at once. "&Váltás"
 * converts, refreshes the open summary views and accepts; every way of rejecting restores the
 * activation profile. Data errors are shown as messages, and Abort is swallowed without a message.
 */
#include "profiles/profileconversiondialog.h"

#include "common/appcontext.h"
#include "data/datamodule.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dv {

ProfileConversionDialog::ProfileConversionDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx), m_session(ctx.dm)
{
    setObjectName(QStringLiteral("Tfrmconvertal"));
    setWindowTitle(QStringLiteral("Profil beállítás"));
    m_box = new QComboBox(this);
    m_box->setObjectName(QStringLiteral("DBLookupComboBox1"));
    m_box->setMinimumWidth(220);
    m_apply = new QPushButton(QStringLiteral("&Váltás"), this);
    m_apply->setObjectName(QStringLiteral("BtnValtas"));
    m_apply->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("&Odustaje"), this);
    m_cancel->setObjectName(QStringLiteral("BtnOdustaje"));
    connect(m_box, &QComboBox::activated, this, &ProfileConversionDialog::profileActivated);
    connect(m_apply, &QPushButton::clicked, this, &ProfileConversionDialog::valtasClick);
    connect(m_cancel, &QPushButton::clicked, this, &ProfileConversionDialog::reject);

    auto* label = new QLabel(QStringLiteral("Profil:"), this);
    label->setBuddy(m_box);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_box);
    layout->addLayout(buttons);
}

void ProfileConversionDialog::prepare(ProfileConversion::Summary which, int material)
{
    try {
        // The returned list is not used; fillBox reads the offered profiles again, so the box is
        // filled even after an error here.
        m_session.open(which, material);
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
    fillBox();
}

int ProfileConversionDialog::open(ProfileConversion::Summary which, int material)
{
    prepare(which, material);
    return exec();
}

void ProfileConversionDialog::fillBox()
{
    m_box->clear();
    int current = -1;
    try {
        current = m_session.currentProfile();
        for (const ProfileSheets::Profile& p : m_session.offeredProfiles())
            m_box->addItem(p.name, p.number);
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
    // findData gives -1 when the current profile is not offered or could not be read, and
    // setCurrentIndex(-1) then leaves nothing selected.
    m_box->setCurrentIndex(m_box->findData(current));
}

QString ProfileConversionDialog::chosenProfileName() const
{
    return m_box->currentText();
}

void ProfileConversionDialog::profileActivated(int index)
{
    try {
        m_session.choose(m_box->itemData(index).toInt());
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
}

void ProfileConversionDialog::valtasClick()
{
    try {
        ProfileConversion::Options options;
        // An empty woodExchange leaves afterPartial empty, so convertSummary does not add the wood
        // table to the transaction.
        if (woodExchange)
            options.afterPartial = woodExchange;
        m_session.apply(m_ctx, options);
    } catch (const Abort&) {
        // On Abort or a data error the dialog stays open, and nothing is refreshed or emitted.
        return;
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
        return;
    }
    // Open views are refreshed and moved to their first row so they show the converted rows;
    // closed or unknown views are skipped.
    for (const char* name : {"Tblreszossz", "tblkigyujt"}) {
        if (View* v = m_ctx.dm.findView(QString::fromLatin1(name)); v && v->isOpen()) {
            v->refresh();
            v->first();
        }
    }
    emit summaryConverted(int(m_session.summary()), chosenProfileName());
    accept();
}

void ProfileConversionDialog::reject()
{
    try {
        m_session.cancel();
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
    // The window closes even when restoring the profile failed.
    QDialog::reject();
}

} // namespace dv
