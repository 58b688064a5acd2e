// The touch priority ladder of the widget kit: the lower number is served first, so
// each modal level sits in front of everything below it. The engine's ordinary menus are
// at engine::kMenuHandlerPriority (-128).
#pragma once

constexpr int kIndicatorPriority = -999;
constexpr int kModal2MenuPriority = -131;
constexpr int kModal2LayerPriority = -130;
constexpr int kModalMenuPriority = -130;
constexpr int kModal2ScrollLayerPriority = -130;
constexpr int kModalLayerPriority = -129;
constexpr int kModalScrollLayerPriority = -129;
// Scroll menus do not swallow and stand one step in front of the scroll layers of their
// level (the modal ones are the modal menus' own priorities), so a menu laid on a layer
// sees the finger first: the layer registers before its children and swallows.
constexpr int kScrollMenuPriority = -1;
constexpr int kScrollLayerPriority = 0;
