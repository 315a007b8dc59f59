#pragma once

#include "PreviewSvg.h"

class PreviewCanvas;
class SvgCanvas;

/// Draws the picture that RenderPreviewSvg() describes on `canvas`; what it
/// left out or simplified, with an empty svg.
PreviewPicture DrawPreview(const CConstruction& construction, const PreviewRequest& request, PreviewCanvas& canvas);
/// The same on the SVG canvas, its calls made without a virtual call.
PreviewPicture DrawPreview(const CConstruction& construction, const PreviewRequest& request, SvgCanvas& canvas);
