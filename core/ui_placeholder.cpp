// The core's windows are added here.
