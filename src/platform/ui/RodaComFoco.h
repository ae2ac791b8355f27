#pragma once
// The mouse wheel changes a spin box, a date box or a combo box only while it has the focus;
// over one without the focus the wheel scrolls the page around it, so an operator scrolling a long
// form never changes a value by passing over it. Installed once for the whole program when its
// application object is made; calling it again does nothing.
void InstalarRodaComFoco();
