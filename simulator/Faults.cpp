/*
 * Works with staged faults. commandWord picks the word each tool is compared on. faultMatches
 * rejects a used-up fault, then applies each non-empty filter. faultToJson writes only the fields
 * that differ from their defaults, and faultFromJson reads them back, refusing unknown keys.
 * applyFault rewrites an already produced ToolOutcome in a fixed order: replacement, append, NUL
 * tail, exit code, then the move to standard error.
 */
#include "Faults.h"

#include <QJsonValue>

QString commandWord(const QString &tool, const QStringList &arguments)
{
    if (tool == QLatin1String("l2command"))
        return arguments.value(1);
    if (tool == QLatin1String("plcinit") || tool == QLatin1String("ampinit")) {
        // Checked in this order, so a call carrying both "-T" and "-I" yields "-I". A call with
        // none yields an empty word, which no fault with a command matches.
        for (const QString &action : { QStringLiteral("-I"), QStringLiteral("-T"), QStringLiteral("-D") }) {
            if (arguments.contains(action))
                return action;
        }
        return QString();
    }
    // For other tools the first argument, or an empty string when there is none.
    return arguments.value(0);
}

bool faultMatches(const Fault &fault, const QString &tool, const QStringList &arguments)
{
    // Zero means used up; -1 passes this check, so such a fault keeps matching.
    if (fault.remaining == 0)
        return false;
    if (!fault.tool.isEmpty() && fault.tool != tool)
        return false;
    if (!fault.command.isEmpty() && fault.command != commandWord(tool, arguments))
        return false;
    // The argument must equal a whole element of the list, not part of one.
    return fault.argument.isEmpty() || arguments.contains(fault.argument);
}

QJsonObject faultToJson(const Fault &fault)
{
    QJsonObject object;
    if (!fault.tool.isEmpty())
        object.insert(QStringLiteral("tool"), fault.tool);
    if (!fault.command.isEmpty())
        object.insert(QStringLiteral("command"), fault.command);
    if (!fault.argument.isEmpty())
        object.insert(QStringLiteral("argument"), fault.argument);
    // Zero or negative delays are not written, so they read back as 0.
    if (fault.delayMs > 0)
        object.insert(QStringLiteral("delayMs"), fault.delayMs);
    if (fault.hang)
        object.insert(QStringLiteral("hang"), true);
    if (fault.crash)
        object.insert(QStringLiteral("crash"), true);
    if (fault.skipCommand)
        object.insert(QStringLiteral("skipCommand"), true);
    if (fault.exitCode)
        object.insert(QStringLiteral("exitCode"), *fault.exitCode);
    if (fault.output)
        object.insert(QStringLiteral("output"), *fault.output);
    if (!fault.append.isEmpty())
        object.insert(QStringLiteral("append"), fault.append);
    if (!fault.afterNul.isEmpty())
        object.insert(QStringLiteral("afterNul"), fault.afterNul);
    if (fault.stderrOnly)
        object.insert(QStringLiteral("stderrOnly"), true);
    // -1 is omitted and restored by the -1 default of faultFromJson when read back.
    if (fault.remaining >= 0)
        object.insert(QStringLiteral("remaining"), fault.remaining);
    return object;
}

bool faultFromJson(const QJsonObject &object, Fault *fault, QString *error)
{
    static const QStringList known = { "tool", "command", "argument", "delayMs", "hang", "crash", "skipCommand", "exitCode",
        "output", "append", "afterNul", "stderrOnly", "remaining" };
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Any unknown key refuses the whole object and leaves *fault unchanged.
        if (!known.contains(it.key())) {
            *error = QStringLiteral("unknown fault field \"%1\"").arg(it.key());
            return false;
        }
    }
    Fault result;
    result.tool = object.value(QStringLiteral("tool")).toString();
    // "plcinit.exe" is stored as "plcinit" so that it compares with the tool name.
    if (result.tool.endsWith(QLatin1String(".exe")))
        result.tool.chop(4);
    result.command = object.value(QStringLiteral("command")).toString();
    result.argument = object.value(QStringLiteral("argument")).toString();
    result.delayMs = object.value(QStringLiteral("delayMs")).toInt();
    result.hang = object.value(QStringLiteral("hang")).toBool();
    result.crash = object.value(QStringLiteral("crash")).toBool();
    result.skipCommand = object.value(QStringLiteral("skipCommand")).toBool();
    // Only a present key sets exitCode, so an explicit 0 stays distinct from "leave the tool's
    // code".
    if (object.contains(QStringLiteral("exitCode")))
        result.exitCode = object.value(QStringLiteral("exitCode")).toInt();
    if (object.contains(QStringLiteral("output")))
        result.output = object.value(QStringLiteral("output")).toString();
    result.append = object.value(QStringLiteral("append")).toString();
    result.afterNul = object.value(QStringLiteral("afterNul")).toString();
    result.stderrOnly = object.value(QStringLiteral("stderrOnly")).toBool();
    // A missing or non-numeric value gives -1, that is, always.
    result.remaining = object.value(QStringLiteral("remaining")).toInt(-1);
    *fault = result;
    return true;
}

void applyFault(const Fault &fault, ToolOutcome *outcome)
{
    // A replacement comes first, so output and append together give output followed by append.
    if (fault.output)
        outcome->out = *fault.output;
    outcome->out += fault.append;
    if (!fault.afterNul.isEmpty())
        outcome->afterNul = fault.afterNul;
    if (fault.exitCode)
        outcome->exitCode = *fault.exitCode;
    // Runs last, so it moves the already rewritten text. With out "ok\n" and afterNul "x", err
    // gains "ok\n", a NUL and "x", and both out and afterNul end empty.
    if (fault.stderrOnly) {
        outcome->err += outcome->out;
        outcome->out.clear();
        if (!outcome->afterNul.isEmpty()) {
            outcome->err += QLatin1Char('\0') + outcome->afterNul;
            outcome->afterNul.clear();
        }
    }
}
