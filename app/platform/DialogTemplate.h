#pragma once

#include <span>

#include "Afx.h"

/// The kinds of control a dialog template holds.
enum class ControlKind {
    DefPushButton,  ///< push button pressed by Enter
    PushButton,
    LText,          ///< static text, left aligned
    Edit,           ///< one-line edit field
    GroupBox,       ///< titled frame around other controls
};

/// Styles of a control besides child and visible.
enum ControlStyle : unsigned {
    TabStop = 1u << 0,      ///< reached with the Tab key
    Group = 1u << 1,        ///< starts a group for the arrow keys
    Border = 1u << 2,       ///< framed
    AutoHScroll = 1u << 3,  ///< text scrolls sideways instead of stopping at the edge
    SignedNumber = 1u << 4, ///< accepts only digits and one leading minus from the keyboard
    PathEllipsis = 1u << 5, ///< static text too long for the control is shortened in the middle
};

/// One control of a dialog template; position and size in dialog units.
struct DialogControl {
    int id;
    ControlKind kind;
    const char* text;  ///< UTF-8
    int x;
    int y;
    int cx;
    int cy;
    unsigned style;
};

/// A dialog as its resource describes it: size in dialog units, caption,
/// font and the controls in tab order.
struct DialogTemplate {
    int id;
    int x;
    int y;
    int cx;
    int cy;
    const char* caption;  ///< UTF-8
    const char* fontName;
    int pointSize;
    std::span<const DialogControl> controls;
};

/// Dialog units of one font: a unit across is a quarter of the font's
/// average character width, a unit down an eighth of its height.
class DialogUnits {
public:
    DialogUnits(int baseX, int baseY) : baseX_(baseX), baseY_(baseY) {}

    int BaseX() const { return baseX_; }
    int BaseY() const { return baseY_; }
    /// The rectangle of a control: each of the four values converted on its
    /// own, rounded half away from zero, as the dialog manager places it.
    CRect Map(int x, int y, int cx, int cy) const;
    int MapX(int units) const;
    int MapY(int units) const;

private:
    int baseX_;
    int baseY_;
};

/// The average width of these 52 letters, rounded, is a font's base unit
/// across.
inline constexpr const char* kDialogUnitLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
