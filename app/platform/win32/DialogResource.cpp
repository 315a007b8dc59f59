/*
 * Serialises a dialog template table into the bytes of an extended dialog template.
 * BuildDialogResource writes the header, the caption and the font, then one item per control, all
 * through one ResourceWriter, which collects bytes and at the end packs them into DWORDs. The
 * format carries no field names or offsets, so the order of the write calls is the layout: a field
 * added, left out or moved shifts everything after it.
 */
#include "DialogResource.h"

#include <string>

#include "WideText.h"

namespace {

/// Writes little-endian words into DWORD storage, as the resource's own
/// byte order.
class ResourceWriter {
public:
    void Word(std::uint16_t value)
    {
        bytes_.push_back(static_cast<unsigned char>(value & 0xFF));
        bytes_.push_back(static_cast<unsigned char>(value >> 8));
    }
    void Dword(std::uint32_t value)
    {
        Word(static_cast<std::uint16_t>(value & 0xFFFF));
        Word(static_cast<std::uint16_t>(value >> 16));
    }
    // Keeps the low 16 bits, so -1 is written as 0xFFFF; a coordinate must fit -32768 to 32767.
    void Short(int value) { Word(static_cast<std::uint16_t>(static_cast<std::int16_t>(value))); }
    void Byte(std::uint8_t value) { bytes_.push_back(value); }
    /// A zero-terminated UTF-16 string.
    void Text(const char* utf8)
    {
        for (wchar_t c : WideText(CString(utf8)))
            Word(static_cast<std::uint16_t>(c));
        // Written for an empty text too, whose single zero word is how the format says there is
        // none.
        Word(0);
    }
    void AlignDword()
    {
        // Counts from the start of the template: at 30 bytes two zeros are added, at 32 none.
        while (bytes_.size() % 4 != 0)
            bytes_.push_back(0);
    }
    std::vector<std::uint32_t> Finish()
    {
        // Without the padding the division by 4 would drop the last one to three bytes.
        AlignDword();
        std::vector<std::uint32_t> words(bytes_.size() / 4);
        for (size_t i = 0; i < words.size(); ++i) {
            words[i] = static_cast<std::uint32_t>(bytes_[4 * i]) | static_cast<std::uint32_t>(bytes_[4 * i + 1]) << 8 |
                       static_cast<std::uint32_t>(bytes_[4 * i + 2]) << 16 |
                       static_cast<std::uint32_t>(bytes_[4 * i + 3]) << 24;
        }
        return words;
    }

private:
    std::vector<unsigned char> bytes_;
};

constexpr std::uint16_t kButtonAtom = 0x0080;
constexpr std::uint16_t kEditAtom = 0x0081;
constexpr std::uint16_t kStaticAtom = 0x0082;

/// The window styles and the class atom of one control of the table.
struct ControlWindowStyle {
    std::uint32_t style;
    std::uint16_t classAtom;
};

ControlWindowStyle WindowStyleOf(const DialogControl& control)
{
    std::uint32_t style = WS_CHILD | WS_VISIBLE;
    if (control.style & TabStop)
        style |= WS_TABSTOP;
    if (control.style & Group)
        style |= WS_GROUP;
    if (control.style & Border)
        style |= WS_BORDER;
    switch (control.kind) {
    case ControlKind::DefPushButton:
        return {style | BS_DEFPUSHBUTTON, kButtonAtom};
    case ControlKind::PushButton:
        return {style | BS_PUSHBUTTON, kButtonAtom};
    case ControlKind::GroupBox:
        return {style | BS_GROUPBOX, kButtonAtom};
    case ControlKind::LText:
        return {style | SS_LEFT | ((control.style & PathEllipsis) ? SS_PATHELLIPSIS : 0u), kStaticAtom};
    case ControlKind::Edit:
        // SignedNumber is not ES_NUMBER, which takes no minus: the dialog
        // filters those keys itself (FilterSignedNumberFields).
        return {style | ES_LEFT | ((control.style & AutoHScroll) ? ES_AUTOHSCROLL : 0u), kEditAtom};
    }
    // Reached only by a kind outside the cases above, which becomes a plain static.
    return {style, kStaticAtom};
}

}  // namespace

std::vector<std::uint32_t> BuildDialogResource(const DialogTemplate& dialogTemplate)
{
    ResourceWriter out;
    out.Word(1);       // dlgVer
    out.Word(0xFFFF);  // signature: extended
    out.Dword(0);      // helpID
    out.Dword(kDialogExStyle);
    out.Dword(kDialogStyle);
    // Must equal the number of items the loop below writes, since Windows reads that many.
    out.Word(static_cast<std::uint16_t>(dialogTemplate.controls.size()));
    out.Short(dialogTemplate.x);
    out.Short(dialogTemplate.y);
    out.Short(dialogTemplate.cx);
    out.Short(dialogTemplate.cy);
    out.Word(0);  // no menu
    out.Word(0);  // the dialog class
    out.Text(dialogTemplate.caption);
    // The font fields, from here to the face name, are there because kDialogStyle has DS_SETFONT;
    // without that style they must go too.
    out.Word(static_cast<std::uint16_t>(dialogTemplate.pointSize));
    out.Word(FW_NORMAL);
    out.Byte(FALSE);  // italic
    out.Byte(DEFAULT_CHARSET);
    out.Text(dialogTemplate.fontName);

    for (const DialogControl& control : dialogTemplate.controls) {
        // The texts before it vary in length, and each item has to begin on a DWORD boundary.
        out.AlignDword();
        const ControlWindowStyle window = WindowStyleOf(control);
        out.Dword(0);  // helpID
        out.Dword(0);  // exStyle
        out.Dword(window.style);
        out.Short(control.x);
        out.Short(control.y);
        out.Short(control.cx);
        out.Short(control.cy);
        out.Dword(static_cast<std::uint32_t>(control.id));
        // 0xFFFF says that an atom follows instead of a class name.
        out.Word(0xFFFF);
        out.Word(window.classAtom);
        out.Text(control.text);
        out.Word(0);  // no creation data
    }
    return out.Finish();
}
