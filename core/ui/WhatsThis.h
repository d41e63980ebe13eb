#pragma once
// "What's this": after the command, a click on a control shows its text in a
// popup: its own what's-this text, or else its hint (tool tip), which the
// language files give most controls. A click on a control that has neither
// ends the mode and reaches the control as an ordinary click.

// Watches the whole application; installing it again changes nothing.
void InstallWhatsThisHints();
