#!/usr/bin/python3
"""Marks the beats of tests/data/real_ecg a second time, by a method of its own, and compares
the two markings beat by beat (run from the repository's top folder; needs python3-scipy).

The second marking shares nothing with make_real_ecg_data.py's but the recording:
1. The lead is band-passed 3-15 Hz (and, to see what the band changes, 5-15 and 3-20 Hz) by a
   linear-phase FIR filter (Hamming window, 0.5 s), its slope taken by the five-point
   derivative, squared, and integrated over 150 ms.
2. Peaks of that envelope at least 200 ms apart are taken as beats by running levels of signal
   and noise (a peak above the level between them is a beat and moves the signal level, else it
   moves the noise level), with a search back at half the level when no beat came for 1.66
   usual intervals. A peak within 360 ms of the beat before whose steepest slope is below half
   that beat's is put aside as a T wave (kept apart, and drawn, so that a close complex put aside
   this way is looked at too), and so is the highest peak of the envelope 200-400 ms after a
   beat (and more than 150 ms from every beat) that reaches a quarter of that beat's.
3. A beat is placed at the highest sample of the lead within 80 ms of the steepest slope of its
   complex (on the band-passed lead).

Both markings are compared within 20 ms, one to one; every mark that has no second beat near
and every second beat with no mark near is a place to look at, and so are the peaks put aside
and the places in NAMED. Each is listed with its slope and swing beside those of the marked
beats and of their T waves, and drawn into the folder given with --pictures (the lead 1.5 s
either side, the marks in red above the lead, the second marking in blue below it, the peaks put
aside in green). What was decided at each place is kept in make_real_ecg_data.py (SETTLED).
"""
import os
import subprocess
import sys

import numpy as np
import scipy.signal as sg

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_real_ecg_data import RATE, draw_marks, draw_wave, recording  # noqa: E402

OUT = os.path.join('tests', 'data', 'real_ecg')


def ms(t):
    return int(round(t * RATE / 1000.0))


def second_marking(adc, band_hz=(3.0, 15.0)):
    """The beats (sample indices), the peaks put aside as T waves, and the close peaks."""
    x = adc / 200.0
    taps = sg.firwin(ms(500) | 1, list(band_hz), pass_zero=False, fs=RATE)
    band = np.convolve(x, taps, mode='same')  # symmetric taps: no delay
    d = np.zeros_like(band)
    d[2:-2] = (-band[:-4] - 2 * band[1:-3] + 2 * band[3:-1] + band[4:]) / 8.0
    win = ms(150)
    env = np.convolve(d * d, np.ones(win) / win, mode='same')
    cand, _ = sg.find_peaks(env, distance=ms(200))

    def steepest(c):
        lo, hi = max(c - ms(100), 0), min(c + ms(100), len(d))
        return lo + int(np.argmax(np.abs(d[lo:hi])))

    # Levels learnt over the first two seconds.
    first = env[:2 * RATE]
    spk, npk = 0.25 * first.max(), 0.5 * np.mean(first)
    beats, twaves = [], []
    rr = []
    last_unused = []  # peaks below the level since the last beat, for the search back
    for c in cand:
        level = npk + 0.25 * (spk - npk)
        if beats and rr:
            usual = np.mean(rr[-8:])
            if c - beats[-1] > 1.66 * usual and last_unused:
                # Search back: the highest peak between above half the level is a beat.
                best = max(last_unused, key=lambda p: env[p])
                if env[best] > 0.5 * level and best - beats[-1] > ms(200):
                    rr.append(best - beats[-1])
                    beats.append(best)
                    spk = 0.25 * env[best] + 0.75 * spk
                last_unused = [p for p in last_unused if p > beats[-1] + ms(200)]
        if env[c] > level:
            if beats and c - beats[-1] < ms(360):
                s_new, s_old = steepest(c), steepest(beats[-1])
                if abs(d[s_new]) < 0.5 * abs(d[s_old]):
                    twaves.append(c)
                    npk = 0.125 * env[c] + 0.875 * npk
                    continue
            if beats:
                rr.append(c - beats[-1])
            beats.append(c)
            spk = 0.125 * env[c] + 0.875 * spk
            last_unused = []
        else:
            npk = 0.125 * env[c] + 0.875 * npk
            last_unused.append(c)
    placed = []
    for c in beats:
        s = steepest(c)
        lo, hi = max(s - ms(80), 0), min(s + ms(80) + 1, len(x))
        placed.append(lo + int(np.argmax(x[lo:hi])))
    # Close peaks: the highest peak of the envelope within each run of peaks 200-400 ms after a
    # beat that lie more than 150 ms from every beat and reach a quarter of the beat before.
    every, _ = sg.find_peaks(env)
    near_beat = lambda p: min(abs(p - b) for b in beats) <= ms(150)
    close = []
    for k, b in enumerate(beats):
        run = [p for p in every if ms(200) <= p - b <= ms(400) and env[p] >= 0.25 * env[b] and not near_beat(p)]
        if run:
            close.append(max(run, key=lambda p: env[p]))
    return sorted(set(placed)), twaves, sorted(set(close))


def read_marks():
    with open(os.path.join(OUT, 'marks.txt')) as f:
        return [int(line.split()[0]) for line in f if line.strip()]


def compare(marks, second, tol=ms(20)):
    """Marks with no second beat within tol, and second beats with no mark within tol (one to
    one, nearest first)."""
    pairs = sorted((abs(m - s), i, j) for i, m in enumerate(marks) for j, s in enumerate(second)
                   if abs(m - s) <= tol)
    used_m, used_s = set(), set()
    for _, i, j in pairs:
        if i not in used_m and j not in used_s:
            used_m.add(i)
            used_s.add(j)
    only_marks = [m for i, m in enumerate(marks) if i not in used_m]
    only_second = [s for j, s in enumerate(second) if j not in used_s]
    return only_marks, only_second


def picture(path, adc, centre, marks, second, twaves, span=1.5):
    x = adc / 200.0
    a, b = max(centre - int(span * RATE), 0), min(centre + int(span * RATE), len(x))
    seg = x[a:b]
    w, h = 1200, 420
    lo, hi = seg.min(), max(seg.max(), seg.min() + 1e-6)
    ys = (60 + (h - 120) * (hi - seg) / (hi - lo)).astype(int)
    xs = (np.arange(len(seg)) * (w - 1) / (len(seg) - 1)).astype(int)
    img = np.full((h, w, 3), 255, np.uint8)
    for s in range(0, len(seg)):
        if (a + s) % (RATE // 10) == 0:
            img[:, xs[s]] = (190, 190, 190) if (a + s) % RATE == 0 else (235, 235, 235)
    img[:, xs[centre - a]] = (255, 200, 120)
    draw_wave(img, xs, ys)
    draw_marks(img, xs, ys, marks, a, b, (0, 40))
    for s in second:
        if a <= s < b:
            px = xs[s - a]
            img[h - 40:h, max(px - 1, 0):px + 2] = (0, 0, 255)
            img[ys[s - a] - 2:ys[s - a] + 3, max(px - 2, 0):px + 3] = (0, 0, 255)
    for t in twaves:
        if a <= t < b:
            px = xs[t - a]
            img[h - 40:h - 20, max(px - 1, 0):px + 2] = (0, 160, 0)
    ppm = path + '.ppm'
    with open(ppm, 'wb') as f:
        f.write(b'P6 %d %d 255\n' % (w, h))
        f.write(img.tobytes())
    label = '%.3f s (grid 0.1 s, bold 1 s; orange line: the disagreement)  %.1f-%.1f s  %.2f mV' % (
        centre / RATE, a / RATE, b / RATE, hi - lo)
    try:
        subprocess.run(['convert', ppm, '-fill', 'black', '-pointsize', '16', '-annotate', '+60+55', label,
                        path + '.png'], check=True)
        os.remove(ppm)
    except (OSError, subprocess.CalledProcessError):
        pass


BANDS = [(3.0, 15.0), (5.0, 15.0), (3.0, 20.0)]
# Places named as complexes the marks leave out, by a reader of the program's results (seconds):
# drawn and measured with the disagreements.
NAMED = [19.88, 54.43, 94.33]


def measures(adc, marks):
    """For a place: the steepest slope of the lead low-passed at 40 Hz within 60 ms of it (mV/s) and
    its swing from top to bottom there (mV); and the same for the marked beats, and for the lead
    250 ms after each, where the T wave lies (their 5th, 50th and 95th percentiles)."""
    x = adc / 200.0
    b, a = sg.butter(2, 40 / (RATE / 2))
    slope = np.abs(np.gradient(sg.filtfilt(b, a, x))) * RATE

    def at(c):
        lo, hi = max(c - ms(60), 0), min(c + ms(60), len(x))
        return slope[lo:hi].max(), np.ptp(x[lo:hi])

    inner = [m for m in marks if ms(100) <= m < len(x) - ms(400)]
    beats = np.array([at(m) for m in inner])
    twaves = np.array([at(m + ms(250)) for m in inner])
    pct = lambda v: '/'.join('%.1f' % np.percentile(v, q) for q in (5, 50, 95))
    print('marked beats: slope %s mV/s, swing %s mV; 250 ms after them: slope %s, swing %s '
          '(5th/50th/95th percentiles)' % (pct(beats[:, 0]), pct(beats[:, 1]), pct(twaves[:, 0]), pct(twaves[:, 1])))
    return at


def main():
    adc = recording()
    marks = read_marks()
    folder = sys.argv[2] if len(sys.argv) > 2 and sys.argv[1] == '--pictures' else None
    if folder:
        os.makedirs(folder, exist_ok=True)
    seen = {}  # a place to look at (sample) -> what raised it
    nearest = lambda v, t: min(v, key=lambda u: abs(u - t))
    for band in BANDS:
        second, twaves, close = second_marking(adc, band)
        only_marks, only_second = compare(marks, second)
        print('band %g-%g Hz: %d marks, %d second beats, %d marks alone, %d second beats alone, '
              '%d T waves put aside, %d close peaks' % (band + (len(marks), len(second), len(only_marks),
                                                        len(only_second), len(twaves), len(close))))
        rows = [(m, 'mark', nearest(second, m)) for m in only_marks] + \
               [(s, 'second', nearest(marks, s)) for s in only_second] + \
               [(p, 'twave', nearest(marks, p)) for p in twaves] + \
               [(p, 'close', nearest(marks, p)) for p in close if not any(abs(p - u) < ms(60) for u in twaves)]
        for t, who, other in sorted(rows):
            print('  %8.3f s  %-6s  nearest of the other %8.3f s (%+5.0f ms)' %
                  (t / RATE, who, other / RATE, 1000.0 * (other - t) / RATE))
            # One picture for each place (within 60 ms), whichever band first raised it.
            key = next((k for k in seen if abs(k - t) < ms(60)), t)
            if key not in seen and folder:
                picture(os.path.join(folder, '%07.3f_%s_%g-%g' % ((t / RATE, who) + band)), adc, t, marks, second,
                        twaves + close)
            seen.setdefault(key, []).append('%s %g-%g' % ((who,) + band))
    second, twaves, close = second_marking(adc, BANDS[0])
    for t in NAMED:
        key = next((k for k in seen if abs(k - t * RATE) < ms(60)), int(round(t * RATE)))
        seen.setdefault(key, []).append('named %.2f' % t)
        if folder:
            picture(os.path.join(folder, '%07.3f_named' % t), adc, int(round(t * RATE)), marks, second,
                    twaves + close)
    at = measures(adc, marks)
    print('%d places to look at' % len(seen))
    for k in sorted(seen):
        slope, swing = at(k)
        print('  %8.3f s  slope %5.1f mV/s  swing %4.2f mV  %s' % (k / RATE, slope, swing, ', '.join(seen[k])))


if __name__ == '__main__':
    main()
