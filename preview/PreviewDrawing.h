#pragma once

#include "PreviewSvg.h"

class PreviewCanvas;

/// Draws the picture that RenderPreviewSvg() describes on `canvas`; what it
/// left out or simplified, with an empty svg.
PreviewPicture DrawPreview(const CConstruction& construction, const PreviewRequest& request, PreviewCanvas& canvas);
