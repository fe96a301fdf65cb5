// The child of the crash-safety tests: saves the known contents of SaveSequence.h through the program's own
// file code, in the current folder.
//
//   saving_child loop     resumes after the last step the append list shows, writes "ready" on standard
//                         output, then saves step after step until it is killed
//   saving_child once     resumes likewise and saves one step
//   saving_child rewrite <first> <stride>
//                         writes "ready", then rewrites the list, the tree and the setting with the contents
//                         of steps first, first + stride, ... until it is killed; ends with status 1 and the
//                         message at the first failure
//   saving_child start    takes the working folder as the program does when it starts; prints the outcome,
//                         then "forward <groups rolled forward> back <groups rolled back>"
//   saving_child engines  writes "ready", then saves the first category's engines with the contents of
//                         step 1, 2, ... until it is killed
//   saving_child import <file>
//                         writes "ready", then imports the bookmarks file into the common tree as the
//                         navigator does, and ends
//   saving_child session  resumes after the step the session file shows, writes "ready", then writes the
//                         session file step after step as the program keeps it, until it is killed
//   saving_child limited  <bytes>  saves the next step with the file size limited to <bytes>, after the
//                         program's own start-up step for writes over the limit; prints each failure message

#include "SaveSequence.h"

#include "core/TextFile.h"
#include "navigator/BookmarkImport.h"
#include "navigator/CategoryTreeFile.h"
#include "navigator/NavigatorPaths.h"
#include "navigator/SiteListFile.h"
#include "program/WorkingFolderLock.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

using namespace savesequence;

namespace {

// The step whose save the append list shows last; the list gains its entry first in every step.
int lastStep() {
    const QList<SiteEntry> appended = loadSiteList(AppendPath);
    if (appended.isEmpty())
        return 0;
    const std::optional<int> step = stepNamed(appended.last().name, "append");
    if (!step) {
        std::fprintf(stderr, "saving_child: the append list names no step\n");
        std::exit(3);
    }
    return *step;
}

int usage() {
    std::fprintf(stderr, "usage: saving_child loop | once | rewrite <first> <stride> | start | engines | "
                         "session | import <file> "
                         "| limited <bytes>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usage();
    const char* mode = argv[1];
    try {
        if (std::strcmp(mode, "rewrite") == 0 && argc == 4) {
            const int stride = std::atoi(argv[3]);
            if (::write(STDOUT_FILENO, "ready\n", 6) != 6)
                return 4;
            for (int step = std::atoi(argv[2]);; step += stride) {
                rewriteSiteList(ListPath, listAt(step));
                saveCategoryTree(TreePath, treeAt(step));
                writeStartMode(modeAt(step), SettingPath);
            }
        }
        if (std::strcmp(mode, "start") == 0) {
            WorkingFolderLock lock(QDir::currentPath());
            const bool held = lock.acquire() == WorkingFolderLock::Outcome::Held;
            std::printf("%s\n", held ? "held" : "not held");
            std::printf("forward %d back %d\n", lock.recovery().rolledForward, lock.recovery().rolledBack);
            return held ? 0 : 1;
        }
        if (std::strcmp(mode, "engines") == 0) {
            if (::write(STDOUT_FILENO, "ready\n", 6) != 6)
                return 4;
            for (int step = 1;; ++step)
                saveEnginesStep(step);
        }
        if (std::strcmp(mode, "session") == 0) {
            const std::optional<int> last =
                QFile::exists(SessionFileName) ? sessionStepOf(readWholeFile(SessionFileName)) : 0;
            if (!last)
                return 3;
            if (::write(STDOUT_FILENO, "ready\n", 6) != 6)
                return 4;
            for (int step = *last + 1;; ++step)
                writeSession(SessionFileName, sessionAt(step));
        }
        if (std::strcmp(mode, "import") == 0 && argc == 3) {
            if (::write(STDOUT_FILENO, "ready\n", 6) != 6)
                return 4;
            CategoryTree tree;
            loadCategoryTree(CategoryTreePath, tree);
            writeBookmarkImport(planBookmarkImport(readBookmarkFile(QString::fromLocal8Bit(argv[2])), tree));
            return 0;
        }
        int step = lastStep() + 1;
        if (std::strcmp(mode, "loop") == 0) {
            if (::write(STDOUT_FILENO, "ready\n", 6) != 6)
                return 4;
            for (;; ++step)
                saveStep(step);
        }
        if (std::strcmp(mode, "once") == 0) {
            const QStringList failures = saveStep(step);
            for (const QString& failure : failures)
                std::fprintf(stderr, "%s\n", failure.toUtf8().constData());
            return failures.isEmpty() ? 0 : 1;
        }
        if (std::strcmp(mode, "limited") == 0 && argc == 3) {
            const rlim_t bytes = std::strtoull(argv[2], nullptr, 10);
            const rlimit limit{bytes, bytes};
            letOversizedWritesFail();
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 5;
            for (const QString& failure : saveStep(step))
                std::printf("%s\n", failure.toUtf8().constData());
            return 0;
        }
    } catch (const Failure& failure) {
        std::fprintf(stderr, "saving_child: %s\n", failure.message().toUtf8().constData());
        return 1;
    }
    return usage();
}
