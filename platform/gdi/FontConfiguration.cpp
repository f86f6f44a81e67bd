/*
 * Runs FcInit on a worker thread, which the static Reader's destructor joins when the program
 * ends.
 */
#include "platform/gdi/FontConfiguration.h"

#include <fontconfig/fontconfig.h>

#include <thread>

namespace {

struct Reader {
    std::thread worker;
    ~Reader()
    {
        if (worker.joinable())
            worker.join();
    }
};

}  // namespace

void BeginReadingFontConfiguration()
{
    static Reader reader;
    if (!reader.worker.joinable())
        reader.worker = std::thread([] { FcInit(); });
}
