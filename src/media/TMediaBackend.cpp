/*
 * Supplies each new device's playback engine from one replaceable factory shared by the whole
 * process.
 */
#include "TMediaBackend.h"

#include "TQtMediaBackend.h"

namespace discbook {

namespace {

TMediaBackendFactory& installedFactory()
{
    // Constructed on the first call, whichever function makes it.
    static TMediaBackendFactory factory;
    return factory;
}

}  // namespace

std::unique_ptr<TMediaBackend> CreateMediaBackend()
{
    if (installedFactory())
        return installedFactory()();
    return std::make_unique<TQtMediaBackend>();
}

void SetMediaBackendFactory(TMediaBackendFactory factory)
{
    installedFactory() = std::move(factory);
}

}  // namespace discbook
