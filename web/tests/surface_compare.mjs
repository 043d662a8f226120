// The comparison of two surface files that the reference surfaces are held
// to (as tests/cli/vectors_test.cpp does it): every field the engine
// computes, leaving out the window and start-up settings, the pan, the
// always-zero word, the stored path and the notes.

const word = (b, offset) => new DataView(b.buffer, b.byteOffset + offset, 4).getUint32(0, true);

function ignoredBlockByte(i) {
  return (i >= 12 && i < 16) || (i >= 20 && i < 28) || (i >= 48 && i < 52) || i === 62 || i === 82 || i === 134 ||
    i === 135 || i >= 191;
}

// The first field in which mine differs from ref, or '' when none does.
export function firstDifference(mine, ref) {
  if (mine.length !== ref.length) return `file length ${mine.length} vs ${ref.length}`;
  const header = ['rows', 'columns', 'biot size'];
  for (let i = 0; i < 3; ++i) if (word(mine, 4 + 4 * i) !== word(ref, 4 + 4 * i)) return header[i];
  if (word(mine, 24) !== word(ref, 24)) return 'clock';
  for (let i = 0; i < 996; ++i)
    if (!ignoredBlockByte(i) && mine[28 + i] !== ref[28 + i]) return `parameter block byte ${i}`;
  const cells = word(ref, 4) * word(ref, 8);
  for (let k = 0; k < cells; ++k)
    for (let j = 0; j < 140; ++j) if (mine[1024 + 140 * k + j] !== ref[1024 + 140 * k + j]) return `genome of cell ${k}`;
  let offset = 1024 + 140 * cells;
  for (const name of ['Energy', 'Hormone', 'Alive', 'MutationRate', 'BirthStamp', 'Pregnancy', 'BoostMap']) {
    for (let k = 0; k < cells; ++k)
      if (word(mine, offset + 4 * k) !== word(ref, offset + 4 * k)) return `${name} of cell ${k}`;
    offset += 4 * cells;
  }
  return '';
}
