#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace discbook {

// A failure that ends a subcommand: main prints it as one line on standard error and
// exits with its status (1 unless the command says otherwise).
class EToolError : public std::runtime_error {
public:
    explicit EToolError(const QString& message, int status = 1)
        : std::runtime_error(message.toStdString()), m_status(status)
    {
    }
    int status() const { return m_status; }

private:
    int m_status;
};

// One subcommand of discbook-tool, as the dispatcher and the help texts see it.
struct RToolCommand {
    const char* name;
    const char* synopsis;  // arguments after the name, e.g. "SRC_DIR OUT.dat"
    const char* summary;   // one line for the overall help
    const char* details;   // further lines of "discbook-tool NAME --help"
    int (*run)(const QStringList& args);  // the arguments after the name
    bool ownsHelp;  // true: "--help" is passed to run instead of being answered here
};

// The arguments of one subcommand: positional ones in order, options with a value, flags,
// and whether help was asked for. "--" ends the options.
struct RToolArgs {
    QStringList positional;
    QHash<QString, QString> values;       // the last value of each option given
    QHash<QString, QStringList> allValues;  // every value of each option, in order
    QStringList flags;
    bool help = false;

    // Splits args; valueOptions are the options that take a value ("--base"), flagOptions
    // those that stand alone ("--case"). Throws EToolError (with errorStatus) on an unknown
    // option or a missing value.
    static RToolArgs parse(const QStringList& args, const QStringList& valueOptions = {},
                           const QStringList& flagOptions = {}, int errorStatus = 1);
    bool has(const char* flag) const { return flags.contains(QLatin1String(flag)); }
    // Throws EToolError unless there are exactly count positional arguments.
    void expectCount(int count, const char* command) const;
};

// Book text given on the command line (UTF-8) as Windows-1251 bytes; throws EToolError
// when a character has no place in that code page.
QByteArray BookTextFromArgument(const QString& text);

// Points the process at the book in folder (native) as the reader's start-up does: its
// paths, its container and the container's base. Throws EToolError with errorStatus.
void OpenBookFolder(const QString& folder, int errorStatus = 1);

// Writes bytes to standard output unchanged; throws EToolError when they cannot be written.
void WriteStandardOutput(const QByteArray& bytes);

}  // namespace discbook
