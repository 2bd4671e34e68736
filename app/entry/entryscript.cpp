/*
 * Drives an Entry from command-line options the way a user would. parseEntryScript turns the
 * argument list into an EntryScript, and playEntryScript replays it as clicks, focus leaves and
 * keystrokes. Each step the entry refuses is recorded as a line instead of stopping the run, so
 * the caller can print the refused steps alongside the resulting state.
 */
#include "entry/entryscript.h"

#include "entry/entry.h"

namespace dv {

namespace {

// Text is offered one prefix at a time, as typing would: "1200" becomes "1", "12", "120" and
// "1200". The first refused prefix adds a single line for the field and ends the typing. Empty
// text makes no call.
void type(Entry& entry, Entry::Sender field, const QString& text, const QString& name, QStringList& refused)
{
    // The user selects the field's text and types over it.
    for (qsizetype n = 1; n <= text.size(); ++n) {
        if (!entry.editText(field, text.left(n))) {
            refused << name + QStringLiteral(": not available");
            return;
        }
    }
}

bool isNumber(const QString& text)
{
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

} // namespace

std::optional<EntryScript> parseEntryScript(const QStringList& arguments, QString* error)
{
    EntryScript script;
    bool haveType = false;
    bool haveWidth = false;
    bool haveHeight = false;
    // Stores the message only when the caller passed an error string, and returns an empty
    // optional for the caller to return in turn.
    auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return std::optional<EntryScript>();
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        if (arg == QLatin1String("--eckband")) {
            script.eckband = true;
        } else if (arg == QLatin1String("--ts")) {
            script.ts = true;
        } else if (arg == QLatin1String("--rod3")) {
            script.rodLock3 = true;
        } else if (arg == QLatin1String("--rod15")) {
            script.rodLock15 = true;
        } else if (arg == QLatin1String("--serbian")) {
            script.serbian = true;
        } else {
            // Any other argument must be one of these valued options, and it takes the next
            // argument as its value even if that value starts with "--".
            static const QStringList valued = {"--type", "--hinge", "--material", "--colour", "--direction",
                                               "--width", "--height", "--rab", "--qty"};
            if (!valued.contains(arg))
                return fail(QStringLiteral("unknown option %1").arg(arg));
            if (i + 1 >= arguments.size())
                return fail(QStringLiteral("%1 needs a value").arg(arg));
            const QString value = arguments.at(++i);
            // Sizes and the quantity are typed into the fields as given; the rules judge them.
            if (arg == QLatin1String("--width")) {
                script.width = value;
                haveWidth = true;
                continue;
            }
            if (arg == QLatin1String("--height")) {
                script.height = value;
                haveHeight = true;
                continue;
            }
            if (arg == QLatin1String("--rab")) {
                script.rab = value;
                continue;
            }
            if (arg == QLatin1String("--qty")) {
                script.quantity = value;
                continue;
            }
            // Choice options need an integer value. A repeated option keeps its last value.
            if (!isNumber(value))
                return fail(QStringLiteral("%1 needs a number, not %2").arg(arg, value));
            const int n = value.toInt();
            if (arg == QLatin1String("--type")) {
                script.type = n;
                haveType = true;
            } else if (arg == QLatin1String("--hinge")) {
                script.hinge = n;
            } else if (arg == QLatin1String("--material")) {
                script.material = n;
            } else if (arg == QLatin1String("--colour")) {
                script.colour = n;
            } else {
                script.direction = n;
            }
        }
    }
    // Only presence is checked here; whether the type is offered or the sizes fit is left to the
    // entry when the script is played.
    if (!haveType || !haveWidth || !haveHeight)
        return fail(QStringLiteral("--type, --width and --height are required"));
    return script;
}

QStringList playEntryScript(Entry& entry, const EntryScript& script)
{
    QStringList refused;
    // Captions are set before activation, and the type is clicked before the other choices,
    // because the rules read the type when they judge hinge, material and the rest.
    entry.setSerbianCaptions(script.serbian);
    entry.activate();

    if (entry.clickType(script.type))
        entry.leaveTypeList();
    else
        refused << QStringLiteral("DBLCtipus: type %1 not offered").arg(script.type);

    // The optional is tested for presence, so an explicit index 0 is still clicked.
    if (script.hinge) {
        if (entry.clickHinge(*script.hinge))
            entry.leaveHinge();
        else
            refused << QStringLiteral("rgptip: item %1 not available").arg(*script.hinge);
    }
    if (script.material) {
        if (entry.clickMaterial(*script.material)) {
            entry.leaveMaterial();
            // The aluminium check may move the focus to the type list; the next step leaves it.
            if (entry.takeFocus() == QLatin1String("DBLCtipus"))
                entry.leaveTypeList();
        } else
            refused << QStringLiteral("rgpanyag: item %1 not available").arg(*script.material);
    }
    // Colour and direction are clicked without a following leave step.
    if (script.colour && !entry.clickColour(*script.colour))
        refused << QStringLiteral("rgpszin: item %1 not available").arg(*script.colour);
    if (script.direction && !entry.clickDirection(*script.direction))
        refused << QStringLiteral("rgpnyitas: item %1 not available").arg(*script.direction);

    // Sizes are typed only after every choice is made, so whether a field accepts text depends on
    // the chosen type, hinge and material.
    type(entry, Entry::Sender::Width, script.width, QStringLiteral("Eszelesseg"), refused);
    type(entry, Entry::Sender::Height, script.height, QStringLiteral("Emagassag"), refused);
    if (script.rab)
        type(entry, Entry::Sender::Rab, *script.rab, QStringLiteral("Erab"), refused);
    // The quantity is passed as a whole and is never reported as refused.
    if (script.quantity)
        entry.editQuantity(*script.quantity);

    // The check options come last; they are only ever set to checked, never cleared.
    if (script.eckband) {
        if (entry.clickEckband(true))
            entry.leaveEckband();
        else
            refused << QStringLiteral("Checkeckband: not available");
    }
    if (script.ts && !entry.clickTs(true))
        refused << QStringLiteral("Cbts: not available");
    if (script.rodLock3 && !entry.clickRodLock3(true))
        refused << QStringLiteral("cb: not available");
    if (script.rodLock15 && !entry.clickRodLock15(true))
        refused << QStringLiteral("cbr: not available");
    return refused;
}

} // namespace dv
