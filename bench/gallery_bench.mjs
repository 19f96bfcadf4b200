// brekko-track gallery over 10,000 tracks (budget 3 s on this machine): the players' tracks, each made
// into many of its own with a cell changed, so that every terrain and thumbnail differs as in a real
// library (random terrains when the players' tracks are absent). Wall time of the whole command, three
// runs, and the size of the page it writes.
//   node bench/gallery_bench.mjs BUILD_DIR [TRACKS]
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const build = path.resolve(process.argv[2] || path.join(top, 'build'));
const count = Number(process.argv[3] || 10000);
const tracksDir = path.join(top, '../shared/tracks');
const kTerrainStart = 901;

const work = mkdtempSync(path.join(tmpdir(), 'brekko-gallery-bench-'));
try {
  const library = path.join(work, 'library');
  mkdirSync(library);
  const players = existsSync(tracksDir)
    ? readdirSync(tracksDir).filter((name) => /\.trk$/i.test(name)).map((name) => readFileSync(path.join(tracksDir, name)))
    : [];
  let seed = 1;
  const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  for (let i = 0; i < count; ++i) {
    let bytes;
    if (players.length) {
      bytes = Buffer.from(players[i % players.length]);
      const variant = Math.floor(i / players.length);
      bytes[kTerrainStart + (variant % 900)] = (bytes[kTerrainStart + (variant % 900)] + 1 + Math.floor(variant / 900)) % 19;
    } else {
      bytes = Buffer.alloc(1802);
      bytes[900] = 1;
      for (let c = 0; c < 900; ++c) bytes[kTerrainStart + c] = Math.floor(random() * 19);
    }
    writeFileSync(path.join(library, `track${String(i).padStart(5, '0')}.trk`), bytes);
  }
  const times = [];
  for (let run = 0; run < 3; ++run) {
    const out = path.join(work, `gallery${run}`);
    const started = process.hrtime.bigint();
    const made = spawnSync(path.join(build, 'brekko-track'), ['gallery', library, out], { encoding: 'utf8' });
    times.push(Number(process.hrtime.bigint() - started) / 1e9);
    if (made.status !== 0) throw new Error(`brekko-track gallery failed: ${made.stderr}`);
  }
  times.sort((a, b) => a - b);
  const page = statSync(path.join(work, 'gallery0', 'index.html')).size;
  console.log(`gallery of ${count} tracks (${players.length ? 'variants of the players\' tracks' : 'random terrains'}): `
    + `median ${times[1].toFixed(2)} s, fastest ${times[0].toFixed(2)} s, slowest ${times[2].toFixed(2)} s `
    + `(budget 3 s); index.html ${(page / 1024 / 1024).toFixed(1)} MB`);
} finally {
  rmSync(work, { recursive: true, force: true });
}
