#!/usr/bin/env python3
"""Writes the game's sound clips to assets/audio/<name>.wav (22.05 kHz, 16-bit mono)."""
import math, os, random, struct, wave

RATE = 22050
OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "audio")

def note(n):  # semitones from A4
    return 440.0 * 2 ** (n / 12)

def tone(freq, dur, shape="sine", vol=0.5, attack=0.005, release=None, slide=0.0):
    n = int(dur * RATE)
    release = dur if release is None else release
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = freq * (1 + slide * t / dur)
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine": v = math.sin(2 * math.pi * p)
        elif shape == "square": v = 1.0 if p < 0.5 else -1.0
        elif shape == "tri": v = 4 * abs(p - 0.5) - 1
        else: v = 2 * p - 1  # saw
        env = min(1.0, t / attack) * max(0.0, min(1.0, (dur - t) / release))
        out.append(v * env * vol)
    return out

def noise(dur, vol=0.5, lowpass=0.5, seed=1):
    rng, y, out = random.Random(seed), 0.0, []
    n = int(dur * RATE)
    for i in range(n):
        y += lowpass * (rng.uniform(-1, 1) - y)
        out.append(y * vol * (1 - i / n))
    return out

def seq(*parts):
    out = []
    for p in parts: out += p
    return out

def mix(*parts):
    out = [0.0] * max(len(p) for p in parts)
    for p in parts:
        for i, v in enumerate(p): out[i] += v
    return out

def silence(dur):
    return [0.0] * int(dur * RATE)

def loop_chords(chords, beat, shape, vol):
    out = []
    for ch in chords:
        out += mix(*[tone(note(n), beat, shape, vol / len(ch), 0.02, beat * 0.3) for n in ch])
    return out

def combo(level):
    return seq(*[tone(note(3 + 4 * k + level), 0.06, "square", 0.3) for k in range(2)])

CLIPS = {
    "bgMusic": loop_chords([[0, 4, 7], [-3, 0, 4], [5, 9, 12], [7, 11, 14]] * 2, 0.4, "tri", 0.5),
    "bgmIngame": loop_chords([[2, 5, 9], [2, 5, 9], [0, 4, 7], [-2, 2, 5]] * 3, 0.25, "square", 0.3),
    "bgStartGame": seq(*[tone(note(n), 0.15, "tri", 0.5) for n in (0, 4, 7, 12)], tone(note(12), 0.5, "tri", 0.5)),
    "bladeUpgrade": mix(tone(note(12), 0.35, "saw", 0.25, slide=1.0), noise(0.35, 0.2, 0.9, 2)),
    "fishDie": tone(note(-5), 0.5, "square", 0.35, slide=-0.6),
    "fishRush": noise(0.6, 0.5, 0.15, 3),
    "fishSlash": noise(0.15, 0.6, 0.95, 4),
    "EatSushi": seq(tone(note(7), 0.05, "sine", 0.5), tone(note(14), 0.09, "sine", 0.5)),
    "siren": seq(*[tone(note(n), 0.25, "sine", 0.45, 0.02, 0.05, slide=0.25) for n in (3, 0, 3, 0)]),
    "win": seq(*[tone(note(n), 0.12, "square", 0.3) for n in (0, 4, 7, 12, 16)], tone(note(19), 0.4, "square", 0.3)),
    "Combo": combo(0),
    "BtnPress": tone(note(9), 0.04, "sine", 0.5),
    "gameover": seq(*[tone(note(n), 0.22, "tri", 0.5) for n in (7, 3, 0)], tone(note(-5), 0.6, "tri", 0.5)),
    "goldenTime": seq(*[tone(note(n), 0.07, "sine", 0.4) for n in (12, 16, 19, 24, 19, 24)]),
    "Fighting": loop_chords([[-12, -5], [-10, -3]] * 2, 0.3, "saw", 0.35),
    "End_fighting": seq(noise(0.2, 0.5, 0.4, 5), tone(note(-12), 0.4, "square", 0.3, slide=-0.3)),
}
for k in range(1, 6):
    CLIPS[f"Combo{k}"] = combo(k * 2)

def write(name, samples):
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32000)) for s in samples))

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, samples in CLIPS.items():
        write(name, samples)
