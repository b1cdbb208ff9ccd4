int dummy_envelope;
