/*
 * Runs DrawPreview() on an SvgCanvas, to return the picture as a string or pass it to a sink, and
 * turns a TexturePlan into the map the drawing uses.
 */
#include "PreviewSvg.h"

#include "PreviewDrawing.h"
#include "SvgCanvas.h"

PreviewMap PreviewMapOf(const TexturePlan& plan)
{
    const ReferencePoints& p = plan.points;
    PreviewMap map;
    map.scaleX = static_cast<double>(plan.x.scale);
    map.offsetX = static_cast<double>(plan.x.offset);
    map.scaleY = static_cast<double>(plan.y.scale);
    map.offsetY = static_cast<double>(plan.y.offset);
    map.marks[0] = {p.x1, p.y1, plan.texX1.value, plan.texY1.value};
    map.marks[1] = {p.x2, p.y2, plan.texX2.value, plan.texY2.value};
    return map;
}

PreviewPicture RenderPreviewSvg(const CConstruction& construction, const PreviewRequest& request)
{
    SvgCanvas canvas;
    PreviewPicture picture = DrawPreview(construction, request, canvas);
    picture.svg = canvas.Take();
    return picture;
}

int WritePreviewSvg(const CConstruction& construction, const PreviewRequest& request, ContentSink& sink)
{
    SvgCanvas canvas(&sink);
    DrawPreview(construction, request, canvas);
    // Text still buffered reaches the sink only here, and a piece refused earlier also makes this
    // fail.
    return canvas.Flush() ? 1 : 0;
}
