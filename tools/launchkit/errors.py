"""What a launch of the toolkit raises when it cannot be carried out."""


class HarnessError(RuntimeError):
    """The launch itself could not be carried out (not a finding about the launcher)."""


class WineStartError(HarnessError):
    """Wine failed to start a process of the launch before any of its code ran: the driver, or
    the launcher in the driver's CreateProcess. Such a launch may be tried again."""
