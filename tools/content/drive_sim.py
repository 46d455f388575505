"""The car's driving step replayed in Python, so that level content is laid out where the
car really goes for a given input script (the on-screen buttons, frame by frame at 1/60 s).
Used by stage.py. It must follow the car component's rules and the tuning every car
template shares; the content tests drive the same scripts in the game to hold it to that.
"""
import math
import struct


def f32(x):
    """x rounded to a 32-bit float, as the car keeps its timers and angle: the tests
    (a timer below 0.75 s, an angle above 1 degree) then fall on the same frames."""
    return struct.unpack("f", struct.pack("f", x))[0]


DT = f32(1.0 / 60.0)
DEG = 0.017453292  # the car's own degree factor

MAX_SPEED = 15.0
ACCEL_TIME = 0.5
MAX_ANGLE = 20.0
ROTATING_SPEED = 100.0
TURNING_SPEED = 20.0
STRAIGHTENING_SPEED = 100.0
MIN_RADIUS = 4.0
MAX_RADIUS = 100.0
INIT_LENGTH = 3.0
INIT_RADIUS = 2.0
INIT_SPEED = 0.5
OPPOSITE_FACTOR = 2.0
MIN_ANGLE = 1.0
RADIUS_BOOST = 2.0
TEE = 0.5


def clamp01(t):
    return 0.0 if t < 0 else 1.0 if t > 1 else t


def lerp(a, b, t):
    return a + (b - a) * clamp01(t)


def sign(x):
    return 1.0 if x >= 0 else -1.0


def rotate(v, degrees):
    th = degrees * DEG
    c, s = math.cos(th), math.sin(th)
    return (v[0] * c - v[1] * s, v[0] * s + v[1] * c)


def normalized(v):
    n = math.hypot(v[0], v[1])
    return (v[0] / n, v[1] / n) if n > 0 else (0.0, 0.0)


class Car:
    """One car from its start marker; positions are (x, z) in the marker's frame."""

    def __init__(self, position=(0.0, 0.0), forward=(0.0, 1.0)):
        self.pos = position
        self.fwd = forward
        # The car reads its speed once when it wakes, with a frame time of 1/60 s.
        self.speed = f32(min(MAX_SPEED, f32(f32(MAX_SPEED * DT) / ACCEL_TIME)))
        self.angle = 0.0
        self.centre = None
        self.doing_init = True
        self.init_dir = None
        self.init_timer = 0.0
        self.drift_timer = 0.0
        self.prev = None

    def step(self, left, right):
        dt = DT
        self.speed = f32(min(MAX_SPEED, f32(self.speed + f32(f32(MAX_SPEED * dt) / ACCEL_TIME))))
        self.drift_timer = f32(self.drift_timer + dt)
        old = self.angle
        r = 0.0
        initial = True
        if not self.doing_init:
            if (left or right) and self.drift_timer < 0.25 * INIT_LENGTH:
                self.doing_init = True
                self.init_dir = None
                self.init_timer = f32(self.drift_timer * 3)
            else:
                initial = False
        if initial:
            self.init_timer = f32(self.init_timer + dt)
            if self.init_dir == "L" and not left:
                self.doing_init = False
            if self.init_dir is None:
                if left:
                    self.init_dir = "L"
                elif right:
                    self.init_dir = "R"
                else:
                    self.doing_init = False
            if self.init_dir == "R" and not right:
                self.doing_init = False
            if self.init_timer >= INIT_LENGTH:
                self.doing_init = False
            initial = self.doing_init
            if initial:
                t = f32(clamp01(f32(self.init_timer / INIT_LENGTH)))
                k = f32(lerp(INIT_SPEED, 1, t))
                if left:
                    self.angle = f32(min(MAX_ANGLE, f32(self.angle + f32(f32(k * dt) * TURNING_SPEED))))
                else:
                    self.angle = f32(max(-MAX_ANGLE, f32(self.angle - f32(f32(k * dt) * TURNING_SPEED))))
                r = lerp(INIT_RADIUS, MIN_RADIUS, t)
        if not initial:
            if left:
                self.prev = "L"
                f = OPPOSITE_FACTOR if self.angle < 0 else 1
                self.angle = f32(min(MAX_ANGLE, f32(self.angle + f32(f32(f * dt) * TURNING_SPEED))))
            elif right:
                self.prev = "R"
                f = OPPOSITE_FACTOR if self.angle > 0 else 1
                self.angle = f32(max(-MAX_ANGLE, f32(self.angle - f32(f32(f * dt) * TURNING_SPEED))))
            else:
                self.prev = None
                move = min(abs(self.angle), f32(dt * STRAIGHTENING_SPEED))
                self.angle = f32(self.angle + (-move if self.angle > 0 else move))
                if abs(self.angle) < MIN_ANGLE:
                    self.angle = 0.0
                    self.centre = None
            r = 0.0
        if sign(self.angle) != sign(old):
            self.centre = None
        s = sign(self.angle)
        if abs(self.angle) > MIN_ANGLE:
            if not initial:
                r = lerp(MAX_RADIUS, MIN_RADIUS, abs(self.angle) / MAX_ANGLE)
            if r <= 0:
                self.centre = None
                return
            px, pz = self.pos
            if self.centre is None:
                side = rotate(self.fwd, s * 90)
                centre = (px + side[0] * r, pz + side[1] * r)
            else:
                centre = self.centre
                if not initial:
                    d = math.hypot(centre[0] - px, centre[1] - pz)
                    if abs(r - d) > 4 and self.drift_timer < 1:
                        r = d + dt * TURNING_SPEED * TEE * sign(r - d)
                u = normalized((centre[0] - px, centre[1] - pz))
                centre = (px + u[0] * r, pz + u[1] * r)
            self.centre = centre
            b = lerp(1, RADIUS_BOOST, clamp01((r - MIN_RADIUS) / (MAX_RADIUS - MIN_RADIUS)))
            if initial:
                b = lerp(0.2, 1, clamp01(self.init_timer / INIT_LENGTH))
            rel = rotate((px - centre[0], pz - centre[1]), s * b * ROTATING_SPEED * dt / r)
            self.pos = (rel[0] + centre[0], rel[1] + centre[1])
            to_centre = normalized((centre[0] - self.pos[0], centre[1] - self.pos[1]))
            self.fwd = rotate(to_centre, -s * 90)
        else:
            f = normalized(self.fwd)
            self.pos = (self.pos[0] + f[0] * self.speed * dt, self.pos[1] + f[1] * self.speed * dt)

    def facing(self):
        return rotate(self.fwd, self.angle)


def expand(script):
    """[(frames, "L" | "R" | "-"), ...] -> one (left, right) pair per frame."""
    frames = []
    for count, key in script:
        frames.extend([(key == "L", key == "R")] * count)
    return frames


def drive(script, position=(0.0, 0.0), forward=(0.0, 1.0)):
    """The car's position and heading after every frame of the script."""
    car = Car(position, forward)
    path = []
    for left, right in expand(script):
        car.step(left, right)
        path.append((car.pos, car.fwd, car.angle))
    return path
