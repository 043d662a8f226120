// The key: how many cells show each colour of the display, as bars in the
// display's own colours (display values 0 to 256 from the left), with the
// mean value; the desktop program's key says the same in its own layout.
export function drawKey(canvas, mode, histogram, palette) {
  const c = canvas.getContext('2d');
  const { width, height } = canvas;
  c.fillStyle = '#f0f0f0';
  c.fillRect(0, 0, width, height);
  const top = 18, base = height - 16;
  let most = 1, count = 0, total = 0;
  histogram.forEach((n, value) => {
    most = Math.max(most, n);
    count += n;
    total += n * value;
  });
  const barWidth = width / histogram.length;
  histogram.forEach((n, value) => {
    if (!n) return;
    const h = Math.max(1, Math.round(((base - top) * n) / most));
    c.fillStyle = `#${palette[value].toString(16).padStart(6, '0')}`;
    c.fillRect(Math.floor(value * barWidth), base - h, Math.ceil(barWidth), h);
  });
  c.fillStyle = '#000';
  c.font = '12px system-ui, sans-serif';
  c.fillText(`${mode}`, 4, 13);
  c.fillText(count ? `mean ${(total / count).toFixed(1)} of ${count} cells` : 'no cells shown', 4, height - 3);
}
