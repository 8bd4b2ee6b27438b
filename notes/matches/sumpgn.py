import re, sys, collections
# sumpgn.py FILE NAME: the named engine's W-L-D, score, Elo, and the games' terminations
txt = open(sys.argv[1]).read(); me = sys.argv[2]
games = re.split(r'\n(?=\[Event )', txt.strip())
w = l = d = 0; term = collections.Counter()
for g in games:
    tags = dict(re.findall(r'\[(\w+) "([^"]*)"\]', g))
    if 'Result' not in tags or tags['Result'] == '*': continue
    white = tags['White'] == me
    r = tags['Result']
    if r == '1/2-1/2': d += 1
    elif (r == '1-0') == white: w += 1
    else: l += 1
    t = tags.get('Termination', 'normal')
    last = re.findall(r'\{([^}]*)\}', g)
    why = last[-1] if last else ''
    if t != 'normal' or re.search(r'time|illegal|disconnect|stall|crash', why):
        term[f'{t}: {why}'] += 1
n = w + l + d
import math
s = (w + d / 2) / n if n else 0
elo = -400 * math.log10(1 / s - 1) if 0 < s < 1 else float('nan')
print(f'{me}: {n} games {w}-{l}-{d} score {100*s:.1f}% Elo {elo:+.0f}')
for k, v in term.items(): print(f'  {v} x {k}')
