#include "PreviewCommand.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <new>

#include "CliMessage.h"
#include "CommandLoad.h"
#include "Construction.h"
#include "FileErrorText.h"
#include "FileFacts.h"
#include "FileReplace.h"
#include "OutputFailure.h"
#include "TexturePlan.h"
#include "PreviewSvg.h"
#include "UnspannedAxes.h"

namespace {

/// The picture as a file content, drawn as the file layer takes it. What
/// the drawing throws (no memory left) fails the write, so that the file
/// layer discards what it began, and is thrown again by Rethrow().
class PictureContent final : public ContentSource {
public:
    PictureContent(const CConstruction& construction, const PreviewRequest& request)
        : construction_(construction), request_(request)
    {
    }
    int WriteTo(ContentSink& sink) const override
    {
        try {
            return WritePreviewSvg(construction_, request_, sink);
        } catch (...) {
            thrown_ = std::current_exception();
            return 0;
        }
    }
    void Rethrow() const
    {
        if (thrown_)
            std::rethrow_exception(thrown_);
    }

private:
    const CConstruction& construction_;
    const PreviewRequest& request_;
    mutable std::exception_ptr thrown_;
};

class StreamSink final : public ContentSink {
public:
    explicit StreamSink(std::FILE* stream) : stream_(stream) {}
    int Write(const unsigned char* data, size_t size) override
    {
        errno = 0;
        if (std::fwrite(data, 1, size, stream_) == size)
            return 1;
        NoteOutputFailure(stream_, errno);
        return 0;
    }

private:
    std::FILE* stream_;
};

/// 1 when the drawing ran short of memory, which it reports; what else the
/// drawing threw is thrown again.
int DrawnShortOfMemory(const std::string& output, const PictureContent& picture)
{
    try {
        picture.Rethrow();
    } catch (const std::bad_alloc&) {
        ReportCliMessage(output, "not enough memory to draw the picture; nothing was left behind");
        return 1;
    }
    return 0;
}

ExitStatus WritePicture(const std::string& output, const PictureContent& picture)
{
    if (output == "-") {
        StreamSink sink(stdout);
        const bool written = picture.WriteTo(sink) != 0;
        if (DrawnShortOfMemory("standard output", picture))
            return ExitStatus::SaveFailed;
        const std::string lost = OutputFailureText(stdout, "the picture");
        if (written && lost.empty())
            return ExitStatus::Success;
        ReportCliMessage("standard output", lost.empty() ? "the picture could not be written" : lost);
        return ExitStatus::SaveFailed;
    }
    // Through the same file layer as a save: never a half-written picture.
    int error = 0;
    const ReplaceResult result = ReplaceFileContents(output.c_str(), picture, &error);
    if (DrawnShortOfMemory(output, picture))
        return ExitStatus::SaveFailed;
    const std::string cause = CreatingErrorCause(error);
    const std::string because = cause.empty() ? "" : ": " + cause;
    switch (result) {
    case ReplaceResult::Replaced:
        return ExitStatus::Success;
    case ReplaceResult::CantOpen:
    case ReplaceResult::NotAFile:
    case ReplaceResult::CantHold:
        ReportCliMessage(output, "cannot be created or written" + because + "; no picture was made");
        break;
    case ReplaceResult::CantWrite:
    case ReplaceResult::CantBackUp:  // none is asked for
    case ReplaceResult::Changed:     // nor a file that was read
    case ReplaceResult::Busy:
    case ReplaceResult::Mixed:
        ReportCliMessage(output, "writing the picture failed" + because + "; nothing was left behind");
        break;
    }
    return ExitStatus::SaveFailed;
}

}  // namespace

ExitStatus RunPreviewCommand(const PreviewOptions& options)
{
    // The picture must never take the place of the construction.
    if (options.output != "-" && SameFile(options.file.c_str(), options.output.c_str())) {
        ReportCliMessage(options.output, "is the construction file itself; no picture was made");
        return ExitStatus::Unusable;
    }

    // A picture on standard output gets the loader's diagnostics on standard
    // error, so that they cannot end up inside it.
    std::FILE* shown = options.output == "-" ? stderr : stdout;
    CConstruction construction;
    if (!LoadForCommand(construction, options.file, shown, "; no picture was made"))
        return ExitStatus::NotLoaded;

    PreviewRequest request;
    request.title = FileNameOf(options.file);
    if (options.texture != PreviewTexture::Stored) {
        const bool fitted = options.texture == PreviewTexture::Fit;
        const TexturePlan plan = PlanTexture(construction, options.points,
                                             fitted ? ReferenceSource::Fitted : ReferenceSource::Given);
        if (!plan.Ready()) {
            const std::string axes = AxesNotSpanned(plan.points);
            const std::string why = fitted          ? std::string("the points do not span both axes")
                                    : !axes.empty() ? "the reference points do not span " + AxesWord(axes)
                                                    : "the reference points give " + AxesWord(AxesNotHeld(plan)) +
                                                          " a map a float cannot hold";
            ReportCliMessage(options.file, why + "; no picture was made");
            return ExitStatus::Unusable;
        }
        request.map = PreviewMapOf(plan);
    }
    return WritePicture(options.output, PictureContent(construction, request));
}
