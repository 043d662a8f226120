// The conventions of the web-wallpaper hosts, so that the folder dropped
// into one gets a settings panel:
// - Lively (LivelyInfo.json, LivelyProperties.json) calls
//   livelyPropertyListener(name, value) for each control; a dropdown gives
//   the index of its item.
// - The host that reads project.json calls
//   wallpaperPropertyListener.applyUserProperties(properties), each changed
//   property as { value }, and applyGeneralProperties({ fps }) for its
//   frame-rate limit.
// Both end in apply(name, value) with the page's own setting names
// (settings.mjs), where a value out of range is refused with a message.
import { DisplayModes, ExtraOptions } from './settings.mjs';

// Lively's dropdowns by their setting, in the order of LivelyProperties.json.
const LivelyItems = { mode: DisplayModes, extra: ExtraOptions };

export function listenToWallpaperHosts(apply) {
  window.livelyPropertyListener = (name, value) => {
    const items = LivelyItems[name];
    if (items) return apply(name, items[value] ?? value);
    if (typeof value === 'boolean') return apply(name, value ? 1 : 0);
    apply(name, value);
  };
  window.wallpaperPropertyListener = {
    applyUserProperties(properties) {
      for (const [name, property] of Object.entries(properties)) {
        const value = property?.value;
        apply(name, typeof value === 'boolean' ? (value ? 1 : 0) : value);
      }
    },
    applyGeneralProperties(properties) {
      if (properties.fps !== undefined) apply('fps', Math.max(1, Math.min(60, Math.round(properties.fps))));
    },
  };
}
