// A page as the viewer reads it: decoded, tested for a frame set and read as one, and
// rewritten by the pre-pass. Whatever the bytes, the frame tree and the page handed to Qt
// stay within their bounds.
#include "FuzzSupport.h"
#include "content/THtmlFrameSet.h"
#include "content/THtmlPrePass.h"
#include "content/TPageBounds.h"
#include "content/TPageDecoder.h"

using namespace discbook;

namespace {

int nodes(const RFrameNode& node, int depth, int& deepest)
{
    deepest = qMax(deepest, depth);
    int count = 1;
    for (const RFrameNode& child : node.children)
        count += nodes(child, depth + 1, deepest);
    return count;
}

void checkFrameSet(const QString& html)
{
    const std::optional<RFrameSetDocument> document = THtmlFrameSet::parse(html, "D:\\RUN\\pages\\a.htm");
    if (!document)
        return;
    int deepest = 0;
    fuzz::check(nodes(document->root, 0, deepest) <= 2 * THtmlFrameSet::kMaxFrames, "frames are bounded");
    fuzz::check(deepest <= THtmlFrameSet::kMaxNesting + 1, "frame sets nest within the bound");
    const QList<int> sizes = THtmlFrameSet::distribute(document->root.lengths, 600);
    int sum = 0;
    for (int s : sizes)
        sum += s;
    fuzz::check(sizes.isEmpty() || sum == 600, "frame sizes fill their set");
}

void checkPrePass(const QString& html)
{
    const RPrePassResult result = THtmlPrePass::run(html, "D:\\RUN\\pages\\a.htm", {});
    // References grow into book URLs, tags into their bounded forms; never more than that.
    fuzz::check(result.html.size() <= 8 * html.size() + 1024, "the page handed on keeps its size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString html = TPageDecoder::decodePage(fuzz::bytesOf(data, size));
    if (THtmlFrameSet::isFrameSet(html))
        checkFrameSet(html);
    checkPrePass(html);
    TPageBounds::boundedStyle(html);
    return 0;
}
