// Where the buttons a test taps are on a page of w x h CSS pixels: the
// picture keeps its 16:9 shape, letterboxed in the middle of the page, and
// the buttons sit where they do in the 1280 x 720 picture (the home
// screen's play button at 640, 610; the intro's skip at 1155, 661).
export function onPicture(w, h, x, y) {
  const pw = Math.min(w, (h * 16) / 9);
  const ph = (pw * 9) / 16;
  return [(w - pw) / 2 + (pw * x) / 1280, (h - ph) / 2 + (ph * y) / 720];
}
export const playButton = (w, h) => onPicture(w, h, 640, 610);
export const skipIntroButton = (w, h) => onPicture(w, h, 1155, 661);
