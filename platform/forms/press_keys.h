#pragma once

class QKeyEvent;

// Enter, on the main keys or the keypad, alone: it presses a button with the focus as Space does.
bool IsEnterKey(const QKeyEvent& event);
// Space or Enter, alone.
bool IsPressKey(const QKeyEvent& event);
