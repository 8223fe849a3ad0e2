#!/usr/bin/python3
"""Writes the real one-lead ECG the beat finder is tried on, with its beat marks, into
tests/data/real_ecg/ (run from the repository's top folder; needs python3-scipy, which carries
the recording: 5 minutes at 360 Hz of a patient with frequent wide ectopic complexes).

  ecg_360hz.i16   the samples as recorded: little-endian int16, ADC value - 1024, 200 a mV
  marks.txt       one marked beat a line: its sample index at 360 Hz and its time in seconds
  ecg_settings.txt the ECG settings a lab would give this lead (see the file)

How the beats are marked, apart from the program's finder:
1. Each QRS complex is found as a peak of the squared slope of the lead band-passed 5-25 Hz
   (second-order Butterworth, forward and backward), averaged over 120 ms: peaks at least
   200 ms apart above three times the median and standing out by twice it.
2. Peaks that a look at the pictures shows to be no beat are dropped (NO_BEAT: noise bursts,
   a T wave, a sharp electrode artefact, a notch within the T wave of the beat before while the
   beats around keep their rhythm). The places where a second marking made apart differs were
   looked at and settled (SETTLED), and the script checks that the marks keep them. The recording's baseline jumps (near 42.5, 96.3 and
   209.4 s) block the amplifier for one to four seconds; no beat is marked there, where none
   can be seen.
3. A beat is marked where the lead's top lies before the complex's main swing: within 200 ms
   before and 100 ms after the slope peak (up to 300 ms after it while the swing found starts at
   the window's end), the main swing starts at the sample that lies highest
   above the lowest sample of the 150 ms after it; the top is the highest sample of the 60 ms
   up to that start, and the mark the middle of its crest (the samples within 40 ms of the top
   and within a fifth of the swing below it), so that a broad or notched top is marked at its middle. For a usual complex that is its R top, for a wide ectopic one the top
   of its wide lobe before the deep downward swing, for a small one before a deep downward
   swing the top of its small R wave.
With --pictures FOLDER the lead is drawn with its marks, ten seconds a row (PPM pictures,
converted to PNG by ImageMagick's convert when it is there), for checking the marks by eye.
"""
import os
import subprocess
import sys

import numpy as np
import scipy.signal as sg

RATE = 360
# Slope peaks that are no beat (seconds): noise bursts, T waves and sharp electrode artefacts;
# in the noisy stretch at 53-55.2 s small notches 230-310 ms after a beat, in its T wave, while
# the beats around them keep their usual 0.6-s rhythm; and at 19.858 s a sharp double spike as
# high as the R waves (see SETTLED).
NO_BEAT = [1.269, 2.833, 19.858, 38.589, 53.306, 53.933, 55.153, 92.189, 99.131, 104.383, 131.489]
# The marks were compared with a second marking made apart (tools/real_ecg/second_marking.py:
# a slope envelope on other bands with running levels) and with places named as passed-over
# complexes; each place where they differ was looked at, drawn 1.5 s either side. What was
# settled (seconds, True for a beat marked there within 20 ms); the script checks that the marks
# keep it. Slopes are of the lead low-passed at 40 Hz; the marked beats rise at 50-139 mV/s (5th-
# 95th percentile), the lead 250 ms after a beat, where its T wave lies, at 6-21 mV/s.
SETTLED = [
    # Sharp double spike as high as the R waves (2 mV, rising in 8 ms), 275 ms after the beat
    # at 19.60 and 250 ms before the one at 20.125, which comes on time and is conducted as
    # usual. It has no T wave of its own: the hump at 20.0 s lies 400 ms after 19.60, where that
    # beat's T wave lies (the T tops of this stretch lie mostly 340-440 ms after their beat), and
    # none of the deep slow after-swing of this lead's wide complexes follows it. An electrode
    # artefact like the lone spike at 58.653; not a beat, though the slope markers take it for
    # one.
    (19.875, False),
    # Small narrow complexes as the amplifier comes back after the baseline jumps, of the shape
    # of the next beats and in their rhythm (0.54-0.56 s): beats.
    (44.106, True), (213.583, True),
    # Wide ectopic complexes (a broad lobe, then the deep slow swing below the baseline): beats.
    (47.369, True), (214.736, True),
    # Noise in the noisy stretch at 53-55.2 s, 220-360 ms from the beats around, which keep their
    # 0.6-s rhythm: no beat. At 54.43 s, 250 ms after the beat at 54.18, a bump of 0.4 mV over
    # the noise with one sharp step down, of the height of the noise around, its slope energy on
    # the second marking's bands 0.9-1.5 times the lead's median where 95 % of the beats reach
    # 5-13 times it: no complex.
    (53.319, False), (54.431, False), (55.158, False),
    # A spike 20 ms wide, 153 ms before the beat at 58.806 (which keeps the rhythm of the beats
    # before): an artefact, no beat.
    (58.653, False),
    # One complex, marked at its R top (85.933), not at the hump after its S wave (86.039).
    (85.933, True), (86.039, False),
    # One wide notched complex from 86.88 to 87.15 s, marked at the top of its lobe before the
    # main downward swing (87.083), not at the spike on its upstroke (86.967).
    (86.967, False), (87.083, True),
    # Noise bursts after a beat, in the stretches at 91.2-91.5 s and 98.9-99.6 s: no beat.
    (91.367, False), (99.156, False), (99.306, False),
    # A smooth hump 220 ms after the narrow beat at 94.11 (which follows the pause after the
    # wide complex at 93.41): its slope (21 mV/s) is that of a T wave and below every marked
    # beat's, no deep after-swing follows it, and the beats around keep their rhythm; the large
    # T wave of that beat, no complex.
    (94.331, False),
]
OUT = os.path.join('tests', 'data', 'real_ecg')


def recording():
    import scipy.misc
    path = os.path.join(os.path.dirname(scipy.misc.__file__), 'ecg.dat')
    with np.load(path) as f:
        return f['ecg'].astype(int) - 1024


def marks_of(adc):
    x = adc / 200.0
    b, a = sg.butter(2, [5 / (RATE / 2), 25 / (RATE / 2)], 'band')
    slope = np.gradient(sg.filtfilt(b, a, x)) ** 2
    win = int(0.12 * RATE)
    energy = np.convolve(slope, np.ones(win) / win, mode='same')
    med = np.median(energy)
    peaks, _ = sg.find_peaks(energy, distance=int(0.2 * RATE), height=3 * med, prominence=2 * med)
    after = int(0.15 * RATE)
    marks = []
    for c in peaks:
        if any(abs(c / RATE - t) < 0.01 for t in NO_BEAT):
            continue
        lo, hi = max(c - int(0.2 * RATE), 0), min(c + int(0.1 * RATE), len(x) - after)
        drops = [x[i] - x[i:i + after].min() for i in range(lo, hi)]
        swing = lo + int(np.argmax(drops))
        # A swing that starts at the window's last sample goes on after it: the slope peak lay
        # early in the complex (a sharp spike before it), and the window grows until the swing
        # found starts within it.
        while swing == hi - 1 and hi < min(c + int(0.3 * RATE), len(x) - after):
            hi = min(hi + int(0.05 * RATE), len(x) - after)
            drops = [x[i] - x[i:i + after].min() for i in range(lo, hi)]
            swing = lo + int(np.argmax(drops))
        rise = max(swing - int(0.06 * RATE), 0)
        top = rise + int(np.argmax(x[rise:swing + 1]))
        # The crest: the samples on either side of the top, up to 40 ms from it, that lie within
        # a fifth of the swing below it; the mark is its middle.
        near = x[top] - 0.2 * max(drops)
        reach = int(0.04 * RATE)
        a, b = top, top
        while a > top - reach and x[a - 1] >= near:
            a -= 1
        while b < top + reach and x[b + 1] >= near:
            b += 1
        marks.append((a + b + 1) // 2)
    marks = sorted(set(marks))
    if min(np.diff(marks)) < 0.15 * RATE:
        raise SystemExit('two marks closer than 150 ms')
    for t, beat in SETTLED:
        if any(abs(m / RATE - t) <= 0.02 for m in marks) != beat:
            raise SystemExit('the marks do not keep what was settled at %.3f s' % t)
    return marks


def draw_wave(img, xs, ys):
    """The wave as a line through its samples, in black."""
    for i in range(len(xs) - 1):
        y0, y1 = sorted((ys[i], ys[i + 1]))
        img[y0:y1 + 1, xs[i]:xs[i + 1] + 1] = 0


def draw_marks(img, xs, ys, marks, a, b, rows):
    """Each mark within samples a..b as a red tick over the given rows and a dot on the wave."""
    for m in marks:
        if a <= m < b:
            px = xs[m - a]
            img[rows[0]:rows[1], max(px - 1, 0):px + 2] = (255, 0, 0)
            img[ys[m - a] - 4:ys[m - a] + 5, max(px - 4, 0):px + 5] = (255, 0, 0)


def pictures(folder, adc, marks):
    os.makedirs(folder, exist_ok=True)
    x = adc / 200.0
    w, h = 1800, 260
    for part in range(0, len(x) // RATE, 50):
        rows = [(s * RATE, (s + 10) * RATE) for s in range(part, part + 50, 10)]
        img = np.full((len(rows) * h, w, 3), 255, np.uint8)
        for r, (a, b) in enumerate(rows):
            seg = x[a:b]
            lo, hi = seg.min(), max(seg.max(), seg.min() + 1e-6)
            ys = (r * h + 10 + (h - 20) * (hi - seg) / (hi - lo)).astype(int)
            xs = (np.arange(len(seg)) * (w - 1) / (len(seg) - 1)).astype(int)
            for s in range(0, len(seg), RATE // 10):
                img[r * h:(r + 1) * h, xs[s]] = (190, 190, 190) if s % RATE == 0 else (235, 235, 235)
            draw_wave(img, xs, ys)
            draw_marks(img, xs, ys, marks, a, b, (r * h, r * h + h // 6))
            img[(r + 1) * h - 1, :] = 0
        name = os.path.join(folder, 'ecg_%03d-%03d_s' % (part, part + 50))
        with open(name + '.ppm', 'wb') as f:
            f.write(b'P6 %d %d 255\n' % (w, len(rows) * h))
            f.write(img.tobytes())
        try:
            subprocess.run(['convert', name + '.ppm', name + '.png'], check=True)
            os.remove(name + '.ppm')
        except (OSError, subprocess.CalledProcessError):
            pass


def main():
    adc = recording()
    marks = marks_of(adc)
    os.makedirs(OUT, exist_ok=True)
    adc.astype('<i2').tofile(os.path.join(OUT, 'ecg_360hz.i16'))
    with open(os.path.join(OUT, 'marks.txt'), 'w') as f:
        for m in marks:
            f.write('%d %.4f\n' % (m, m / RATE))
    rr = np.diff(marks) / RATE
    print('%d beats, %.2f a minute, R-R %.3f-%.3f s' %
          (len(marks), 60 * (len(marks) - 1) / ((marks[-1] - marks[0]) / RATE), rr.min(), rr.max()))
    if len(sys.argv) > 2 and sys.argv[1] == '--pictures':
        pictures(sys.argv[2], adc, marks)


if __name__ == '__main__':
    main()
