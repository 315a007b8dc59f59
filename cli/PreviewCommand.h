#pragma once

#include <string>

#include "ExitStatus.h"
#include "ReferencePoints.h"

/// Where the texture of a preview comes from.
enum class PreviewTexture {
    Stored,     ///< the texture coordinates the file holds
    Reference,  ///< the given reference points
    Fit,        ///< reference points from the points' bounding box, as assign --fit
};

struct PreviewOptions {
    std::string file;
    std::string output;  ///< "-" for standard output
    PreviewTexture texture = PreviewTexture::Stored;
    ReferencePoints points;  ///< with PreviewTexture::Reference
};

/// `preview FILE [reference options | --fit] -o OUT.svg`: draws the
/// construction with its texture as SVG, writing nothing else. A file that
/// does not load gives no picture (status 1), nor do reference points that
/// span no axis (status 2); a picture that cannot be written leaves nothing
/// behind (status 3).
ExitStatus RunPreviewCommand(const PreviewOptions& options);
