// The statistics charts: the living cells, the pregnant ones and the mean
// energy over the clock, drawn on a canvas from the rows of statistics the
// engine hands over with each picture (the columns of run --stats).
const Series = [
  { column: 'living', colour: '#1f6fb4', label: 'living' },
  { column: 'pregnant', colour: '#d62728', label: 'pregnant' },
  { column: 'mean_energy_percent', colour: '#2ca02c', label: 'energy %', percent: true },
];

// Rows kept for the chart; older ones are thinned to every second one.
const MaxRows = 600;

export class StatisticsChart {
  constructor(canvas) {
    this.canvas = canvas;
    this.rows = [];
  }

  add(row) {
    if (!row || (this.rows.length && this.rows.at(-1).clock === row.clock)) return;
    if (this.rows.length && row.clock < this.rows.at(-1).clock) this.rows = [];  // a new surface
    this.rows.push(row);
    if (this.rows.length > MaxRows) this.rows = this.rows.filter((_, i) => i % 2 === 0 || i === this.rows.length - 1);
    if (!this.canvas.hidden) this.draw();
  }

  draw() {
    const c = this.canvas.getContext('2d');
    const { width, height } = this.canvas;
    const left = 8, right = width - 8, top = 20, bottom = height - 18;
    c.fillStyle = '#fff';
    c.fillRect(0, 0, width, height);
    if (this.rows.length < 2) return;
    const first = this.rows[0].clock, last = this.rows.at(-1).clock;
    const x = (clock) => left + ((right - left) * (clock - first)) / Math.max(1, last - first);
    const most = Math.max(1, ...this.rows.map((r) => r.living));
    c.font = '11px system-ui, sans-serif';
    Series.forEach((s, i) => {
      const scale = s.percent ? 100 : most;
      c.strokeStyle = c.fillStyle = s.colour;
      c.beginPath();
      this.rows.forEach((r, k) => {
        const y = bottom - ((bottom - top) * (r[s.column] ?? 0)) / scale;
        if (k) c.lineTo(x(r.clock), y);
        else c.moveTo(x(r.clock), y);
      });
      c.stroke();
      c.fillText(`${s.label} ${this.rows.at(-1)[s.column]}`, left + i * 130, 13);
    });
    c.fillStyle = '#444';
    c.fillText(`clock ${first} – ${last}`, left, height - 4);
  }
}
