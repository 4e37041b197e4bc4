// The journal's features as the program finds them: the module loaded on first use.
#include "shell/journalfeatures.h"

#include <QByteArray>

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace tala::shell {

namespace {

// Constant-initialized, so that a part linked into the program may provide the features from its
// own static initialization, whatever the order.
JournalFeatures g_features;
bool g_provided = false;

// The folder of the running program, from the kernel, not from what the caller named it.
QByteArray programFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
    if (n <= 0 || n == ssize_t(sizeof path))
        return {};
    QByteArray folder(path, int(n));
    return folder.left(folder.lastIndexOf('/'));
}

// The module is looked for beside the program (a build tree) and where it is installed; never in
// a place the environment or the working folder could name.
bool load(QString *why)
{
    const QByteArray candidates[] = {programFolder() + "/" TALA_MODULE_FILE,
                                     QByteArray(TALA_MODULE_INSTALLED)};
    QString failure =
        QStringLiteral("the module %1 is not installed").arg(QLatin1String(TALA_MODULE_INSTALLED));
    for (const QByteArray &path : candidates) {
        if (::access(path.constData(), R_OK) != 0)
            continue;
        if (::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL) && g_provided)
            return true;
        const char *error = ::dlerror();
        failure = error ? QString::fromLocal8Bit(error)
                        : QStringLiteral("%1 provides nothing").arg(QString::fromLocal8Bit(path));
        break;
    }
    if (why)
        *why = failure;
    return false;
}

} // namespace

void provideJournalFeatures(const JournalFeatures &features)
{
    g_features = features;
    g_provided = true;
}

const JournalFeatures *journalFeatures(QString *why)
{
    if (!g_provided && !load(why))
        return nullptr;
    return &g_features;
}

} // namespace tala::shell
